#pragma once

#include "platform/GlobalInputMonitor.h"

// A global input monitor fed by the test: send() delivers an event as the real monitor would.
class FakeGlobalInputMonitor final : public GlobalInputMonitor {
public:
    bool install(uint64_t mask, Handler newHandler) override
    {
        ++installCount;
        eventMask = mask;
        handler = std::move(newHandler);
        return true;
    }

    void send(const GlobalEvent& event) const
    {
        if (handler && (eventMask & EventType::maskBit(event.type)))
            handler(event);
    }

    int installCount = 0;
    uint64_t eventMask = 0;
    Handler handler;
};
