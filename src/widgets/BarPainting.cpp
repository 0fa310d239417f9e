/*
 * Paints the bar's surfaces: a material backdrop clipped to a shape, a soft shadow of stacked
 * strokes, and the rounded path both take. Each call saves and restores the painter's state, so
 * the caller keeps its own pen, clip and transform.
 */
#include "widgets/BarPainting.h"

#include "shared/ColorTheme.h"
#include "shared/LiquidGlass.h"

#include <QPainter>
#include <QWidget>

void paintBarMaterial(QPainter& painter, const QPainterPath& shape, const QWidget* widget)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape, Qt::IntersectClip);
    // Without a compositor the window is opaque, and so is the material.
    const bool translucent = widget->window()->testAttribute(Qt::WA_TranslucentBackground);
    LiquidGlassModifier{}.paint(painter, shape.boundingRect(), translucent);
    if (!ColorTheme::isDark())
        painter.fillPath(shape, QColor(0, 0, 0, 128));
    painter.restore();
}

void paintSoftShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal radius, QPointF offset)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(offset);
    painter.setBrush(Qt::NoBrush);
    const int rings = qMax(1, qRound(radius));
    for (int ring = 1; ring <= rings; ++ring) {
        QColor shade = color;
        // For radius 3 this gives pens 2, 4 and 6 wide, reaching 1, 2 and 3 points out, at 1/2,
        // 1/3 and 1/6 of the colour's alpha; they overlap, so the shade is densest near the edge.
        shade.setAlphaF(color.alphaF() * (1.0 - qreal(ring - 1) / rings) / 2);
        painter.setPen(QPen(shade, 2.0 * ring));
        painter.drawPath(shape);
    }
    painter.restore();
}

QPainterPath roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}
