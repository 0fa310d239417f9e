/*
 * Draws a blurred, coloured copy of the source's shape behind the source, and widens the effect's
 * bounds by the glow's reach so the spread is not clipped.
 */
#include "widgets/GlowEffect.h"

#include "widgets/Glow.h"

#include <QPainter>

GlowEffect::GlowEffect(qreal radius, const QColor& color, QObject* parent)
    : QGraphicsEffect(parent)
    , m_radius(radius)
    , m_color(color)
{
}

void GlowEffect::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

QRectF GlowEffect::boundingRectFor(const QRectF& rect) const
{
    const qreal reach = glowReach(qRound(m_radius));
    return rect.adjusted(-reach, -reach, reach, reach);
}

void GlowEffect::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull())
        return;
    // A fully transparent colour skips the blur and draws only the source.
    if (m_color.alpha() > 0) {
        const qreal dpr = source.devicePixelRatio();
        // glowImage works on the pixmap's device pixels, so the radius is scaled up; the reach is
        // scaled back to logical units to offset the larger image.
        const int radius = qRound(m_radius * dpr);
        const qreal reach = glowReach(radius) / dpr;
        painter->drawImage(QPointF(offset) - QPointF(reach, reach), glowImage(source.toImage(), radius, m_color));
    }
    painter->drawPixmap(offset, source);
}
