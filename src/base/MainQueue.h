#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

// The "main queue": work posted here runs on the GUI thread on a later event-loop turn, in FIFO order.
namespace MainQueue {

// Runs `work` on the next turn of the GUI thread's event loop.
void post(std::function<void()> work);

// Runs `work` on the GUI thread's loop after `delayMs` milliseconds.
void postAfter(int delayMs, std::function<void()> work);

} // namespace MainQueue

// A work item that can be cancelled until it starts to run.
class CancellableWorkItem {
public:
    explicit CancellableWorkItem(std::function<void()> work);

    // Posts the item to the main queue; it runs unless cancelled before its turn.
    static std::shared_ptr<CancellableWorkItem> post(std::function<void()> work);

    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    void perform();

private:
    std::function<void()> m_work;
    std::atomic_bool m_cancelled{false};
};
