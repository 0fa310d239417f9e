#pragma once

#include "platform/GlobalEvent.h"

#include <functional>

// Watches mouse and keyboard input that goes to other programs.
class GlobalInputMonitor {
public:
    using Handler = std::function<void(const GlobalEvent&)>;

    virtual ~GlobalInputMonitor() = default;

    // From now on calls `handler` on the GUI thread, in order, for every event whose type has its bit
    // in `eventMask` (EventType::maskBit). Events aimed at this program's own windows are not
    // delivered. Installing again replaces the handler and the mask, so no event is ever delivered
    // twice. False when the desktop offers no way to watch global input.
    virtual bool install(uint64_t eventMask, Handler handler) = 0;
};
