#pragma once

#include <cstdint>

// A moment on the clock of the desktop's input events, in milliseconds; it wraps around.
using EventTime = uint32_t;

// Whether `moment` is `since` or later, across the wrap of the clock.
constexpr bool isAtOrAfter(EventTime moment, EventTime since)
{
    return static_cast<int32_t>(moment - since) >= 0;
}
