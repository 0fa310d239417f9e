#pragma once

#include "platform/ScreenInfo.h"

// Screens and a pointer that the test sets. Its primary screen sits at Qt's origin.
class FakeScreenInfo final : public ScreenInfo {
public:
    // One screen of `frame` whose visible part is `visibleFrame`, both in desktop coordinates.
    FakeScreenInfo(QRectF frame = {0, 0, 1440, 900}, QRectF visibleFrame = {0, 0, 1440, 875})
        : frames{{frame, visibleFrame}}
        , primaryInQt(0, 0, frame.width(), frame.height())
    {
    }

    QList<ScreenFrames> screens() const override { return frames; }
    QPointF mouseLocation() const override { return mouse; }
    ScreenCoordinates coordinates() const override { return ScreenCoordinates(primaryInQt); }

    QList<ScreenFrames> frames;
    QRectF primaryInQt;
    QPointF mouse;
};
