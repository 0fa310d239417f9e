/*
 * Draws the compact face as a fixed-size round button that takes no focus. The circle is
 * compactButtonSize across, inset by compactPadding on every side, and the widget leaves that
 * margin around it for the soft shadow. paintedShape returns just that circle as a region, and
 * paintEvent fills the same circle with shadow, material and the "sparkles" symbol.
 */
#include "popbar/CompactButton.h"

#include "widgets/BarGeometry.h"
#include "widgets/BarPainting.h"
#include "widgets/IconImage.h"

#include <QPainter>

namespace {
constexpr qreal symbolSize = 14;
const QRectF circle(BarMetrics::compactPadding, BarMetrics::compactPadding, BarMetrics::compactButtonSize,
                    BarMetrics::compactButtonSize);
} // namespace

CompactButton::CompactButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
}

QSize CompactButton::sizeHint() const
{
    // The button plus the padding on both sides: the padding is the room the shadow spreads into
    // around the circle.
    const qreal side = BarMetrics::compactButtonSize + 2 * BarMetrics::compactPadding;
    return QSize(side, side);
}

QRegion CompactButton::paintedShape() const
{
    return QRegion(circle.toRect(), QRegion::Ellipse);
}

void CompactButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addEllipse(circle);
    // The shadow goes first so the material painted over the same ellipse hides it inside, leaving
    // it visible only around the edge.
    paintSoftShadow(painter, shape, QColor(0, 0, 0, 51), 4);
    paintBarMaterial(painter, shape, this);
    painter.drawImage(
        circle.topLeft(),
        symbolImage(QStringLiteral("sparkles"), symbolSize, BarMetrics::compactButtonSize, devicePixelRatioF()));
}
