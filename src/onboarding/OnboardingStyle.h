#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The onboarding colour rules, read from the shared colour scheme each time a view is built.
struct OnboardingColors {
    QColor primaryText;    // white, or black outside the dark scheme
    QColor secondaryText;  // the primary text colour at opacity 0.6
    QColor cardSurface;    // "#2A2A35", or "#F5F5F5"
    QColor pageBackground; // "#1D1D1D", or white
    QColor accent;         // "#8A1EDB" in every scheme

    static OnboardingColors current();
};

// The text styles the onboarding views are set in, at their sizes in points.
namespace OnboardingFonts {
QFont system(int size, QFont::Weight weight = QFont::Normal);
QFont title2(QFont::Weight weight = QFont::Normal); // 17
QFont headline();                                   // 13, semibold
QFont body();                                       // 13
} // namespace OnboardingFonts

// A symbol drawn in a text style: a little taller than the type's size, as a glyph is.
int symbolSize(const QFont& font);

// A label in `font` and `color`. A wrapping label keeps all its lines: it grows in height, never cuts.
QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool wraps = false);
