/*
 * Paints the round red close button: a filled 20-point circle with a red radial glow that fades in
 * with the hover amount, all scaled about the widget's centre. The style value turns its hovering
 * flag and the press state into the glow radius and the scale. The widget is fixed at a size that
 * leaves room around the circle for that glow and scale.
 */
#include "shared/CloseButtonStyle.h"

#include <QPainter>
#include <QRadialGradient>

CloseButtonStyle::Appearance CloseButtonStyle::appearance(bool pressed) const
{
    // Pressing wins over hovering: pressed gives 0.95, hovering alone 1.1, resting 1.0. The glow
    // radius is 5 in every state.
    return {5, isHovering, pressed ? 0.95 : (isHovering ? 1.1 : 1.0)};
}

CloseButton::CloseButton(QWidget* parent)
    : AnimatedStyleButton(CloseButtonStyle::animationMs, parent)
{
    setFocusPolicy(Qt::NoFocus);
    // The glow and the hover scale reach past the 20-point circle.
    const int reach = 6;
    // 20 + 2 × 6 gives a fixed 32 × 32 widget, and sizeHint reports that same size.
    setFixedSize(CloseButtonStyle::size + 2 * reach, CloseButtonStyle::size + 2 * reach);
}

QSize CloseButton::sizeHint() const
{
    return size();
}

void CloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(scale(), scale());
    const qreal radius = CloseButtonStyle::size / 2.0;
    // The glow radius comes from the unpressed appearance, so it is 5 whatever the state.
    const qreal glowRadius = m_style.appearance(false).glowRadius;
    if (hoverAmount() > 0) {
        QRadialGradient glow(QPointF(0, 0), radius + glowRadius);
        QColor red(Qt::red);
        red.setAlphaF(0.8 * hoverAmount());
        // The first stop sits at the circle's edge, 10 / 15 ≈ 0.67 of the way out. The glow starts
        // there at the hover alpha and fades to transparent at radius 15.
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
