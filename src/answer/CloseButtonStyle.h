/*
 * Declares the close button's style, which maps hover and press to a glow and a scale, and the
 * animated button that draws with it.
 */
#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// The round red close button of the pop-ups, glowing red on hover.
struct CloseButtonStyle {
    bool isHovering = false;

    struct Appearance {
        qreal glowRadius;
        bool glowing; // red glow, else no glow
        qreal scale;
    };

    // The red circle's diameter in points; the button's fixed size adds room around it.
    static constexpr int size = 20;
    static constexpr int animationMs = 200;

    Appearance appearance(bool pressed) const;
};

class CloseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CloseButton(QWidget* parent = nullptr);

    const CloseButtonStyle& style() const { return m_style; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void animateTo();

    CloseButtonStyle m_style;
    qreal m_glow = 0.0;
    qreal m_scale = 1.0;
    // Both animations are children of the button and are created in its constructor.
    QVariantAnimation* m_glowAnimation;
    QVariantAnimation* m_scaleAnimation;
};
