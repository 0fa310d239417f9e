/*
 * Draws the player's symbols with painter paths instead of an icon font. Each symbol sits in a
 * square box centred in the given area. The box's side is 1.15 times the requested size, and every
 * coordinate is a fraction of that side. Unknown names draw nothing. Both skip symbols share one
 * clockwise arrow, mirrored for backward, with an unmirrored number drawn on top.
 */
#include "audio/ControlSymbol.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// A circular arrow around the box, its head at the top pointing right: clockwise ("goforward").
QPainterPath clockwiseArrow(const QRectF& box)
{
    // A radius of 0.45 of the width keeps the round-capped stroke inside the box.
    const qreal radius = box.width() * 0.45;
    const QRectF circle(box.center().x() - radius, box.center().y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Angles are in degrees, counted counter-clockwise from three o'clock. A sweep of -330 from 60
    // runs clockwise and stops at 90°, leaving a 30° gap at the upper right.
    path.arcMoveTo(circle, 60);
    path.arcTo(circle, 60, -330); // ends at the top
    return path;
}

// The head is a triangle on the circle's top point, sized from 0.2 of the width. Its tip is 0.9 of
// that to the right, its base 0.2 behind, and it is 1.5 of that tall, so it points along the
// clockwise path.
QPainterPath clockwiseArrowHead(const QRectF& box)
{
    const qreal radius = box.width() * 0.45;
    const QPointF top(box.center().x(), box.center().y() - radius);
    const qreal head = box.width() * 0.2;
    QPainterPath path;
    path.moveTo(top + QPointF(head * 0.9, 0));
    path.lineTo(top + QPointF(-head * 0.2, -head * 0.75));
    path.lineTo(top + QPointF(-head * 0.2, head * 0.75));
    path.closeSubpath();
    return path;
}

void paintSkip(QPainter& painter, const QRectF& box, const QColor& color, qreal stroke, bool backward)
{
    painter.save();
    if (backward) {
        // The backward symbol is the forward one mirrored; the number inside is not.
        painter.translate(box.center().x() * 2, 0);
        painter.scale(-1, 1);
    }
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(clockwiseArrow(box));
    painter.fillPath(clockwiseArrowHead(box), color);
    // Restoring ends the mirrored transform before the number is drawn, and also drops the arrow's
    // pen.
    painter.restore();

    QFont font = painter.font();
    // Half the box height, never below 1 px: at size 16 the side is 18.4 and the font 9 px.
    font.setPixelSize(qMax(1, qRound(box.height() * 0.5)));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(color);
    // Nudged down by 4 % of the height.
    painter.drawText(box.translated(0, box.height() * 0.04), Qt::AlignCenter, QStringLiteral("5"));
}
} // namespace

void paintControlSymbol(QPainter& painter, const QString& name, const QRectF& area, qreal size, const QColor& color)
{
    // A symbol stands a little taller than the font size it is set in.
    const qreal side = size * 1.15;
    // Centring the box in the area keeps the symbol centred whatever the area's aspect ratio.
    const QRectF box(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    // 10 % of the side with a 1.2 floor: size 14 gives 1.61, size 8 gives 0.92 and so 1.2.
    const qreal stroke = qMax(1.2, side * 0.1);
    // save and restore keep the pen, brush and render hints from leaking into the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    if (name == QLatin1String("play.fill")) {
        // Stroked with round joins as well as filled, which rounds the triangle's corners.
        QPainterPath triangle;
        triangle.moveTo(box.left() + side * 0.2, box.top() + side * 0.08);
        triangle.lineTo(box.right() - side * 0.08, box.center().y());
        triangle.lineTo(box.left() + side * 0.2, box.bottom() - side * 0.08);
        triangle.closeSubpath();
        painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(color);
        painter.drawPath(triangle);
    } else if (name == QLatin1String("pause.fill")) {
        // Each bar is 0.26 wide and 0.88 tall and sits 0.14 in from its edge, which leaves a gap
        // of 0.2 of the side between the bars.
        const qreal barWidth = side * 0.26;
        const qreal radius = side * 0.07;
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(box.left() + side * 0.14, box.top() + side * 0.06, barWidth, side * 0.88),
                                radius, radius);
        painter.drawRoundedRect(
            QRectF(box.right() - side * 0.14 - barWidth, box.top() + side * 0.06, barWidth, side * 0.88), radius,
            radius);
    } else if (name == QLatin1String("goforward.5") || name == QLatin1String("gobackward.5")) {
        // The direction comes from the name's prefix alone.
        paintSkip(painter, box, color, stroke, name.startsWith(QLatin1String("goback")));
    } else if (name == QLatin1String("arrow.down.circle")) {
        // An outlined circle with a vertical line and an open chevron below it, all stroked and
        // none filled.
        painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        const qreal radius = side * 0.45;
        painter.drawEllipse(box.center(), radius, radius);
        const qreal x = box.center().x();
        painter.drawLine(QPointF(x, box.top() + side * 0.27), QPointF(x, box.bottom() - side * 0.27));
        QPainterPath head;
        head.moveTo(x - side * 0.17, box.center().y() + side * 0.06);
        head.lineTo(x, box.bottom() - side * 0.26);
        head.lineTo(x + side * 0.17, box.center().y() + side * 0.06);
        painter.drawPath(head);
    }
    painter.restore();
}
