#pragma once

#include "platform/ScreenCoordinates.h"

#include <QList>
#include <QPointF>
#include <QRectF>

// One screen in desktop coordinates: its whole frame, and the part that windows may use (the frame
// less panels and docks).
struct ScreenFrames {
    QRectF frame;
    QRectF visibleFrame;
};

// The screens and the pointer, in desktop coordinates (see ScreenCoordinates).
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;

    // In the system's order, the primary screen first.
    virtual QList<ScreenFrames> screens() const = 0;
    virtual QPointF mouseLocation() const = 0;
    // The conversion to and from Qt's coordinates for the current primary screen.
    virtual ScreenCoordinates coordinates() const = 0;
};
