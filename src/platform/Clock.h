#pragma once

#include <QDateTime>

// The source of "now", injected so that time-dependent rules can be tested with a fake.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The real clock, shared by production code.
    static const Clock& system();
};
