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

// Whether `rect`, not `other`, holds the pixels both cover. Qt rounds a screen's size at a fractional
// scale, so the device area rebuilt from it may reach into the first column or row of the next
// monitor: the one that begins later across their thin overlap.
bool holdsOverlap(const QRect& rect, const QRect& other)
{
    const QRect overlap = rect.intersected(other);
    return overlap.width() <= overlap.height() ? rect.left() > other.left() : rect.top() > other.top();
}

// The screen whose area holds `point`, else the nearest one.
const ScreenScale* screenOf(QPointF point, std::span<const ScreenScale> screens, QRect ScreenScale::*area)
{
    const ScreenScale* holder = nullptr;
    const ScreenScale* nearest = nullptr;
    qreal shortest = std::numeric_limits<qreal>::infinity();
    for (const ScreenScale& screen : screens) {
        const QRect& rect = screen.*area;
        if (pointInRect(point, QRectF(rect))) {
            // Qt's areas overlap only below scale 1, where the first holds, as in QGuiApplication::screenAt.
            if (!holder || (area == &ScreenScale::device && holdsOverlap(rect, holder->*area)))
                holder = &screen;
            continue;
        }
        if (const qreal distance = squaredDistance(point, rect); distance < shortest) {
            shortest = distance;
            nearest = &screen;
        }
    }
    return holder ? holder : nearest;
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
        // Qt works a screen's size out from the device one and keeps its corner: the way back, but for
        // Qt's rounding of the size.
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

QPoint qtWindowPosition(QPoint pointer, QPoint grip, QSize size, std::span<const ScreenScale> screens)
{
    const ScreenScale* screen = screenOf(pointer, screens, &ScreenScale::device);
    if (!screen)
        return pointer - grip;
    const QRect& area = screen->qt;
    const QPoint at = qtPosition(pointer, {screen, 1}).toPoint() - grip;
    // A window larger than the screen keeps its top-left corner on it.
    const auto keptOn = [](int start, int length, int areaStart, int areaLength) {
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    return {keptOn(at.x(), size.width(), area.left(), area.width()),
            keptOn(at.y(), size.height(), area.top(), area.height())};
}
