#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

// A complete look for bar buttons: padded label on a rounded, state-coloured background, a white
// rim, a purple glow and a slight scale on hover and press. No view uses it at present.
class BarButtonStyle {
public:
    struct Appearance {
        QColor background;
        qreal rimOpacity;
        qreal rimBlur;
        QColor shadowColor;
        qreal shadowRadius;
        qreal scale;
    };

    static constexpr qreal padding = 6;
    static constexpr qreal cornerRadius = 10;
    static constexpr qreal rimWidth = 0.8;

    bool isHover = false;

    Appearance appearance(bool pressed) const;
};

// A button drawn with BarButtonStyle, animating its scale as the style asks.
class BarButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit BarButton(const QString& text, QWidget* parent = nullptr);

    const BarButtonStyle& style() const { return m_style; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void animateScale(int durationMs, QEasingCurve curve);

    BarButtonStyle m_style;
    qreal m_scale = 1.0;
    QVariantAnimation* m_scaleAnimation;
};
