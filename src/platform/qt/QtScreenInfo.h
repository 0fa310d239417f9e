#pragma once

#include "platform/ScreenInfo.h"

// Screens and pointer from QGuiApplication and QCursor.
class QtScreenInfo final : public ScreenInfo {
public:
    QList<ScreenFrames> screens() const override;
    QPointF mouseLocation() const override;
    ScreenCoordinates coordinates() const override;
};
