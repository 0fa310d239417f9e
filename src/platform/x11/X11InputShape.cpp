#include "platform/x11/X11InputShape.h"

#include <vector>

#include "platform/x11/XlibSupport.h"
#include <X11/extensions/shape.h>

X11InputShape::X11InputShape()
{
    Display* display = qtDisplay();
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    m_available = display && XShapeQueryExtension(display, &event, &error)
        && XShapeQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 1));
}

void X11InputShape::cut(QWindow& window, const std::optional<QRegion>& shape) const
{
    Display* display = qtDisplay();
    // winId() would make a window that has none yet.
    if (!m_available || !display || !window.handle())
        return;
    const ::Window id = window.winId();
    if (!shape) {
        XShapeCombineMask(display, id, ShapeInput, 0, 0, None, ShapeSet);
    } else {
        const qreal ratio = window.devicePixelRatio();
        std::vector<XRectangle> rectangles;
        rectangles.reserve(shape->rectCount());
        for (const QRect& rect : *shape) {
            const QRect device = QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
            rectangles.push_back({static_cast<short>(device.x()), static_cast<short>(device.y()),
                                  static_cast<unsigned short>(device.width()),
                                  static_cast<unsigned short>(device.height())});
        }
        XShapeCombineRectangles(display, id, ShapeInput, 0, 0, rectangles.data(), static_cast<int>(rectangles.size()),
                                ShapeSet, Unsorted);
    }
    XFlush(display);
}
