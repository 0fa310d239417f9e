#pragma once

#include <QColor>
#include <QString>

// Builds a colour from a hexadecimal text such as "#F5F5F5" (RRGGBB) or "#80F5F5F5" (AARRGGBB);
// any other length gives opaque black.
QColor colorFromHex(const QString& text);

// The shared colour scheme and the named colours of the views.
class ColorTheme {
public:
    enum class Scheme { Dark, Light };

    static Scheme colorScheme();
    static void setColorScheme(Scheme scheme);
    static bool isDark() { return colorScheme() == Scheme::Dark; }

    static const QColor& accent();      // "#8A1EDB"
    static const QColor& darkSurface(); // "#2A2A35"
    static const QColor& yellow();      // "#F1C40F"
    static const QColor& red();         // "#E74C3C"

    ColorTheme() = delete;
};

// The background of a bar button for its state, in the current scheme.
QColor barButtonBackground(bool selected, bool hovered);
