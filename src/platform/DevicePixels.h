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

// Where to move a top-level window of Qt size `size`, now on the screen whose Qt area is `current`, for
// the pointer at the pixel `pointer` to be `grip` Qt pixels into it. Qt places a window through the
// screen that holds its centre, else through the one it is on: a drag counted in Qt's pixels alone
// jumps where the screens' scales differ, as Qt's areas of such screens leave gaps between them.
QPoint qtWindowPosition(QPoint pointer, QPoint grip, QSize size, const QRect& current,
                        std::span<const ScreenScale> screens);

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
