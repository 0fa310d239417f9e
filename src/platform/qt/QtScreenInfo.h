#pragma once

#include "platform/ScreenInfo.h"

class PointerTracker;

// Screens and pointer from QGuiApplication and QCursor. The pointer comes from a tracker of the
// input, when one is given and has seen some: QCursor asks the display server each time.
class QtScreenInfo final : public ScreenInfo {
public:
    QList<ScreenFrames> screens() const override;
    QPointF mouseLocation() const override;
    ScreenCoordinates coordinates() const override;

    // `tracker` must outlive this object's use, or be taken back with nullptr.
    void followPointer(const PointerTracker* tracker) { m_tracker = tracker; }

private:
    const PointerTracker* m_tracker = nullptr;
};
