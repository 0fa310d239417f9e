#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A repeating timer on the GUI thread's event loop; stops when destroyed.
class ProgressTimer {
public:
    virtual ~ProgressTimer() = default;
    virtual void start(std::chrono::milliseconds interval, std::function<void()> action) = 0;
    virtual void stop() = 0;
};

using ProgressTimerFactory = std::function<std::unique_ptr<ProgressTimer>()>;

// The real timer (a QTimer).
std::unique_ptr<ProgressTimer> makeProgressTimer();
