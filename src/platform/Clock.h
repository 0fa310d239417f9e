#pragma once

#include <QDateTime>

#include <chrono>

// The source of "now", injected so that time-dependent rules can be tested with a fake.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Time on a clock that only runs forward, whatever is done to the wall clock: for ages and delays.
    virtual std::chrono::milliseconds steadyNow() const = 0;

    // The real clock, shared by production code.
    static const Clock& system();
};
