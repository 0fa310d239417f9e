/*
 * Drives two eased animations, one for the hover amount and one for the scale, from enter, leave,
 * press and release. Subclasses supply the style state through the pure virtual hooks and read the
 * animated values when they paint.
 */
#include "shared/AnimatedStyleButton.h"

#include <QVariantAnimation>

AnimatedStyleButton::AnimatedStyleButton(int animationMs, QWidget* parent)
    : QAbstractButton(parent)
    , m_hoverAnimation(new QVariantAnimation(this))
    , m_scaleAnimation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    for (QVariantAnimation* animation : {m_hoverAnimation, m_scaleAnimation}) {
        animation->setDuration(animationMs);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
    }
    // Each animation frame stores the new value and schedules a repaint; the subclass paints from
    // hoverAmount() and scale().
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hover = value.toReal();
        update();
    });
    connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, &AnimatedStyleButton::animate);
    connect(this, &QAbstractButton::released, this, &AnimatedStyleButton::animate);
}

void AnimatedStyleButton::animate()
{
    m_hoverAnimation->stop();
    // Starting from the current values lets a reversal continue smoothly from where it is, for
    // example when the pointer leaves before the hover animation has finished.
    m_hoverAnimation->setStartValue(m_hover);
    m_hoverAnimation->setEndValue(styleHovering() ? 1.0 : 0.0);
    m_hoverAnimation->start();
    m_scaleAnimation->stop();
    m_scaleAnimation->setStartValue(m_scale);
    m_scaleAnimation->setEndValue(styleScale(isDown()));
    m_scaleAnimation->start();
}

void AnimatedStyleButton::enterEvent(QEnterEvent* event)
{
    // The style state must change before animate(), which reads styleHovering() to set its target.
    setStyleHovering(true);
    animate();
    QAbstractButton::enterEvent(event);
}

void AnimatedStyleButton::leaveEvent(QEvent* event)
{
    setStyleHovering(false);
    animate();
    QAbstractButton::leaveEvent(event);
}
