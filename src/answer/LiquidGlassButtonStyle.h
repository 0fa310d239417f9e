#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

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
class LiquidGlassButton : public QAbstractButton {
    Q_OBJECT
public:
    LiquidGlassButton(bool prominent, const QString& symbol, int symbolSize, const QString& text = {}, QWidget* parent = nullptr);

    const LiquidGlassButtonStyle& style() const { return m_style; }
    // Replaces the symbol; the empty name leaves the frame empty.
    void setSymbol(const QString& symbol);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void animateTo();

    LiquidGlassButtonStyle m_style;
    QString m_symbol;
    int m_symbolSize;
    qreal m_hover = 0.0; // 0 resting, 1 hovered, animated between
    qreal m_scale = 1.0;
    QVariantAnimation* m_hoverAnimation;
    QVariantAnimation* m_scaleAnimation;
};
