/*
 * Fills a rectangle, rounded or square, with the scheme's near-black or near-white. The fill has
 * 0.78 alpha when translucent, and only rounded shapes get a faint outlining rim.
 */
#include "shared/LiquidGlass.h"

#include "shared/ColorTheme.h"

#include <QPainter>
#include <QPainterPath>

void LiquidGlassModifier::paint(QPainter& painter, const QRectF& rect, bool translucent) const
{
    QColor fill = ColorTheme::isDark() ? QColor(28, 28, 34) : QColor(246, 246, 248);
    fill.setAlphaF(translucent ? 0.78 : 1.0);

    QPainterPath shape;
    if (cornerRadius)
        shape.addRoundedRect(rect, *cornerRadius, *cornerRadius);
    else
        shape.addRect(rect);

    // save and restore leave the caller's render hints and pen as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
    // The faint rim that makes glass read as glass on a dark desktop.
    if (cornerRadius) {
        QColor rim = ColorTheme::isDark() ? QColor(255, 255, 255) : QColor(0, 0, 0);
        rim.setAlphaF(0.12);
        painter.setPen(QPen(rim, 1.0));
        painter.drawPath(shape);
    }
    painter.restore();
}
