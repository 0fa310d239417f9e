/*
 * Each call wraps the work in a shared cancellable item and posts a callback that performs it
 * after the delay. The item is returned so the caller can cancel the work before it runs.
 */
#include "popbar/DelayScheduler.h"

namespace {

class MainLoopScheduler : public DelayScheduler {
public:
    std::shared_ptr<CancellableWorkItem> schedule(int delayMs, std::function<void()> work) override
    {
        auto item = std::make_shared<CancellableWorkItem>(std::move(work));
        MainQueue::postAfter(delayMs, [item] { item->perform(); });
        return item;
    }
};

} // namespace

DelayScheduler& DelayScheduler::main()
{
    static MainLoopScheduler scheduler;
    return scheduler;
}
