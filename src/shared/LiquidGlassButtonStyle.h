#pragma once

#include "shared/AnimatedStyleButton.h"

#include <QColor>

// The glass button of the pop-ups: semibold rounded type on glass with a light gradient sheen, a rim,
// a soft shadow, and a slight scale on hover and press. The prominent variant is larger.
struct LiquidGlassButtonStyle {
    bool prominent = false;
    bool isHovering = false;

    struct Appearance {
        int fontPixelSize;
        qreal verticalPadding;
        qreal horizontalPadding;
        qreal cornerRadius;
        QColor foreground;
        qreal sheenStartOpacity; // white, top-leading corner
        qreal sheenEndOpacity;   // white, bottom-trailing corner
        qreal shadowOpacity;     // black
        qreal shadowRadius;
        qreal shadowOffsetY;
        qreal scale;
    };

    static constexpr int animationMs = 180;
    static constexpr qreal rimStartOpacity = 0.45;
    static constexpr qreal rimEndOpacity = 0.12;

    Appearance appearance(bool pressed) const;
};

// A button drawn with LiquidGlassButtonStyle: an optional named symbol in a square frame, then an optional
// text, centred in the button.
class LiquidGlassButton : public AnimatedStyleButton {
    Q_OBJECT
public:
    LiquidGlassButton(bool prominent, const QString& symbol, int symbolSize, const QString& text = {},
                      QWidget* parent = nullptr);

    const LiquidGlassButtonStyle& style() const { return m_style; }
    // Replaces the symbol; the empty name leaves the frame empty.
    void setSymbol(const QString& symbol);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void setStyleHovering(bool hovering) override { m_style.isHovering = hovering; }
    bool styleHovering() const override { return m_style.isHovering; }
    qreal styleScale(bool pressed) const override { return m_style.appearance(pressed).scale; }

private:
    LiquidGlassButtonStyle m_style;
    QString m_symbol;
    int m_symbolSize;
};
