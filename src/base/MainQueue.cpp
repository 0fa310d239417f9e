#include "base/MainQueue.h"

#include <QCoreApplication>
#include <QTimer>

namespace MainQueue {

void post(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void postAfter(int delayMs, std::function<void()> work)
{
    // A zero-interval single shot would not preserve FIFO order with post(); use the queue instead.
    if (delayMs <= 0) {
        post(std::move(work));
        return;
    }
    QTimer::singleShot(delayMs, QCoreApplication::instance(), std::move(work));
}

} // namespace MainQueue

CancellableWorkItem::CancellableWorkItem(std::function<void()> work)
    : m_work(std::move(work))
{
}

std::shared_ptr<CancellableWorkItem> CancellableWorkItem::post(std::function<void()> work)
{
    auto item = std::make_shared<CancellableWorkItem>(std::move(work));
    MainQueue::post([item] { item->perform(); });
    return item;
}

void CancellableWorkItem::perform()
{
    if (m_cancelled.exchange(true))
        return; // cancelled, or already run
    m_work();
}
