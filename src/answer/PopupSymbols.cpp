/*
 * Draws small one-colour line icons. Each symbol hands drawn() a lambda of strokes laid out in a
 * 16-unit box. drawn() scales that box to the requested size and paints it with a round-capped
 * 1.6-unit pen on a transparent pixmap of double resolution.
 */
#include "answer/PopupSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {
// Drawn on a 2x pixmap in a 16 by 16 box, so the lines stay crisp on dense screens.
QIcon drawn(int size, const QColor& color, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Example: size 20 gives a 40-pixel pixmap at ratio 2 and a scale of 1.25, so the 16-unit box
    // fills 20 logical points.
    painter.scale(size / 16.0, size / 16.0);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return QIcon(pixmap);
}
} // namespace

namespace PopupSymbols {

QIcon magnifyingGlass(const QColor& color, int size)
{
    return drawn(size, color, [](QPainter& painter) {
        painter.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    });
}

QIcon arrowUpRightSquare(const QColor& color, int size)
{
    return drawn(size, color, [](QPainter& painter) {
        // A 12-unit rounded square, with a diagonal line whose open arrow head bends down from its
        // top-right end.
        painter.drawRoundedRect(QRectF(2, 2, 12, 12), 2.5, 2.5);
        painter.drawLine(QPointF(5.5, 10.5), QPointF(10.5, 5.5));
        QPainterPath head;
        head.moveTo(6.5, 5.5);
        head.lineTo(10.5, 5.5);
        head.lineTo(10.5, 9.5);
        painter.drawPath(head);
    });
}

} // namespace PopupSymbols
