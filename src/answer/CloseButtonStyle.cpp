/*
 * Draws the pop-ups' red close button and animates its glow and size. The button keeps a
 * CloseButtonStyle whose hover flag its enter and leave handlers set. appearance() turns that flag
 * and the press state into a target, and animateTo() eases the painted glow level and scale
 * towards it from wherever they are. paintEvent() draws with the eased values, not the targets.
 */
#include "answer/CloseButtonStyle.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

CloseButtonStyle::Appearance CloseButtonStyle::appearance(bool pressed) const
{
    // The glow radius is 5 in every state. Pressing takes precedence over hovering, so a pressed
    // button shrinks to 0.95 even while hovered, while the glow depends on hovering alone.
    return {5, isHovering, pressed ? 0.95 : (isHovering ? 1.1 : 1.0)};
}

CloseButton::CloseButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_glowAnimation(new QVariantAnimation(this))
    , m_scaleAnimation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // The glow and the hover scale reach past the 20-point circle.
    const int reach = 6;
    // 20 + 2 × 6 gives a fixed 32 by 32 widget, which sizeHint() also reports.
    setFixedSize(CloseButtonStyle::size + 2 * reach, CloseButtonStyle::size + 2 * reach);
    for (QVariantAnimation* animation : {m_glowAnimation, m_scaleAnimation}) {
        animation->setDuration(CloseButtonStyle::animationMs);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
    }
    connect(m_glowAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_glow = value.toReal();
        update();
    });
    connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toReal();
        update();
    });
    // Pressing and releasing change isDown(), which picks the target scale, so each event
    // re-targets the animations.
    connect(this, &QAbstractButton::pressed, this, &CloseButton::animateTo);
    connect(this, &QAbstractButton::released, this, &CloseButton::animateTo);
}

QSize CloseButton::sizeHint() const
{
    return size();
}

void CloseButton::animateTo()
{
    // Each animation is stopped and restarted from the current value, so a hover that ends halfway
    // through easing in turns back from where it is, without a jump.
    m_glowAnimation->stop();
    m_glowAnimation->setStartValue(m_glow);
    m_glowAnimation->setEndValue(m_style.appearance(isDown()).glowing ? 1.0 : 0.0);
    m_glowAnimation->start();
    m_scaleAnimation->stop();
    m_scaleAnimation->setStartValue(m_scale);
    m_scaleAnimation->setEndValue(m_style.appearance(isDown()).scale);
    m_scaleAnimation->start();
}

void CloseButton::enterEvent(QEnterEvent* event)
{
    m_style.isHovering = true;
    animateTo();
    QAbstractButton::enterEvent(event);
}

void CloseButton::leaveEvent(QEvent* event)
{
    m_style.isHovering = false;
    animateTo();
    QAbstractButton::leaveEvent(event);
}

void CloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    // Translating to the centre first makes the scale grow and shrink the drawing about the middle
    // of the widget.
    painter.scale(m_scale, m_scale);
    const qreal radius = CloseButtonStyle::size / 2.0;
    const qreal glowRadius = m_style.appearance(false).glowRadius;
    if (m_glow > 0) {
        QRadialGradient glow(QPointF(0, 0), radius + glowRadius);
        QColor red(Qt::red);
        red.setAlphaF(0.8 * m_glow);
        // The gradient is opaque red up to the circle's edge and fades to clear at the glow's
        // outer edge: with a radius of 10 and a glow of 5, the stop sits at 10 / 15 ≈ 0.67.
        glow.setColorAt(radius / (radius + glowRadius), red);
        red.setAlphaF(0);
        glow.setColorAt(1, red);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(0, 0), radius + glowRadius, radius + glowRadius);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::red));
    painter.drawEllipse(QPointF(0, 0), radius, radius);
}
