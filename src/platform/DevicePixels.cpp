#include "platform/DevicePixels.h"

#include "platform/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

qreal squaredDistance(QPointF point, const QRect& rect)
{
    const qreal dx = std::max({qreal(rect.left()) - point.x(), qreal(0), point.x() - (rect.left() + rect.width())});
    const qreal dy = std::max({qreal(rect.top()) - point.y(), qreal(0), point.y() - (rect.top() + rect.height())});
    return dx * dx + dy * dy;
}

// The first screen whose area holds `point`, else the nearest one.
const ScreenScale* screenOf(QPointF point, std::span<const ScreenScale> screens, QRect ScreenScale::*area)
{
    const ScreenScale* nearest = nullptr;
    qreal shortest = std::numeric_limits<qreal>::infinity();
    for (const ScreenScale& screen : screens) {
        const QRect& rect = screen.*area;
        if (pointInRect(point, QRectF(rect)))
            return &screen;
        if (const qreal distance = squaredDistance(point, rect); distance < shortest) {
            shortest = distance;
            nearest = &screen;
        }
    }
    return nearest;
}

} // namespace

QPoint pixelAt(QPointF point)
{
    // Scaling by a fractional ratio and back may land a hair short of the pixel's edge.
    constexpr qreal kRoundingError = 1e-6;
    return {static_cast<int>(std::floor(point.x() + kRoundingError)),
            static_cast<int>(std::floor(point.y() + kRoundingError))};
}

QVarLengthArray<ScreenScale, 4> screenScales()
{
    QVarLengthArray<ScreenScale, 4> scales;
    const QList<QScreen*> screens = QGuiApplication::screens(); // walked const: it is not copied
    for (const QScreen* screen : screens) {
        const QRect qt = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        // Qt works a screen's size out from the device one and keeps its corner: the way back.
        scales.append({qt, QRect(qt.topLeft(), (QSizeF(qt.size()) * ratio).toSize()), ratio});
    }
    return scales;
}

QPointF qtPosition(QPoint device, std::span<const ScreenScale> screens)
{
    const ScreenScale* screen = screenOf(device, screens, &ScreenScale::device);
    if (!screen)
        return device;
    return QPointF(screen->qt.topLeft()) + QPointF(device - screen->device.topLeft()) / screen->ratio;
}

QPoint devicePosition(QPointF qt, std::span<const ScreenScale> screens)
{
    const ScreenScale* screen = screenOf(qt, screens, &ScreenScale::qt);
    if (!screen)
        return pixelAt(qt);
    return pixelAt(QPointF(screen->device.topLeft()) + (qt - QPointF(screen->qt.topLeft())) * screen->ratio);
}
