#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// A button whose look follows the pointer: it eases a hover amount (0 resting, 1 hovered) and its
// scale towards what its style asks for the pressed and hovered states.
class AnimatedStyleButton : public QAbstractButton {
    Q_OBJECT
protected:
    AnimatedStyleButton(int animationMs, QWidget* parent);

    qreal hoverAmount() const { return m_hover; }
    qreal scale() const { return m_scale; }

    // The style's hover state follows the pointer.
    virtual void setStyleHovering(bool hovering) = 0;
    virtual bool styleHovering() const = 0;
    virtual qreal styleScale(bool pressed) const = 0;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void animate();

    qreal m_hover = 0.0;
    qreal m_scale = 1.0;
    QVariantAnimation* m_hoverAnimation;
    QVariantAnimation* m_scaleAnimation;
};
