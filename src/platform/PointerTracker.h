#pragma once

#include <QPointF>

#include <optional>

// Where the pointer was at the last input already seen, in Qt's coordinates: asks the desktop
// nothing. GUI thread.
class PointerTracker {
public:
    virtual ~PointerTracker() = default;

    // None until some input was seen.
    virtual std::optional<QPointF> lastPointerPosition() const = 0;
};
