#pragma once

#include "base/MainQueue.h"

#include <functional>
#include <memory>

// Runs work on the GUI thread after a delay; the returned item cancels it until it runs. Injected so
// that hover delays can be stepped by hand in tests.
class DelayScheduler {
public:
    virtual ~DelayScheduler() = default;
    virtual std::shared_ptr<CancellableWorkItem> schedule(int delayMs, std::function<void()> work) = 0;

    // The GUI thread's event loop.
    static DelayScheduler& main();
};
