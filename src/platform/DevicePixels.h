#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QVarLengthArray>

#include <span>

// The X server counts one desktop in device pixels; Qt counts each screen in pixels of its own scale
// (monitors at scales 1 and 2 side by side), keeping the screen's top-left corner where it lies in
// device pixels. A position is mapped between the two through the screen that holds it, at that
// screen's scale; one on no screen (beside a shorter monitor, between monitors of different scales)
// through the nearest screen.

// A screen as Qt and as the X server count it.
struct ScreenScale {
    QRect qt;
    QRect device;
    qreal ratio = 1; // device pixels per Qt pixel
};

// QGuiApplication's screens now, without taking memory from the heap for a few: the input monitor
// maps every recorded event. GUI thread.
QVarLengthArray<ScreenScale, 4> screenScales();

// Without screens a position stays as it is. A device position is the pixel that holds it.
QPointF qtPosition(QPoint device, std::span<const ScreenScale> screens);
QPoint devicePosition(QPointF qt, std::span<const ScreenScale> screens);

// Where to move a top-level window of Qt size `size`, dragged by a grip `grip` Qt pixels into it, for
// the pointer at the pixel `pointer`: wholly on the screen that holds the pointer, with the grip under
// the pointer as far as that allows. The X server and Qt each give a window the screen that holds its
// centre, the one in device pixels, the other in Qt's, which leave gaps between screens of different
// scales: a window reaching over to another screen could be counted at that screen's scale by one and
// at its own by the other, and keep its device size on a screen of another scale.
QPoint qtWindowPosition(QPoint pointer, QPoint grip, QSize size, std::span<const ScreenScale> screens);

// The pixel that holds `point`: a position on a screen of scale 2 may fall inside one.
QPoint pixelAt(QPointF point);

// Through the screens now. GUI thread.
inline QPointF qtPosition(QPoint device)
{
    return qtPosition(device, screenScales());
}
inline QPoint devicePosition(QPointF qt)
{
    return devicePosition(qt, screenScales());
}
