/*
 * Tests MainQueue: post and postAfter(0) run their closures on later event-loop turns, in posting
 * order, on the application thread, even when posted from a worker thread. Also tests that a
 * cancelled CancellableWorkItem never runs and that a performed item does not run again.
 */
#include "base/MainQueue.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(MainQueue, RunsInPostingOrderOnLaterTurns)
{
    QList<int> order;
    MainQueue::post([&] { order.append(1); });
    MainQueue::postAfter(0, [&] { order.append(2); });
    MainQueue::post([&] { order.append(3); });
    // postAfter(0) keeps its place between the two posts.
    EXPECT_TRUE(order.isEmpty()) << "nothing runs inside the posting turn";
    EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 1000));
    EXPECT_EQ(order, (QList<int>{1, 2, 3}));
}

TEST(MainQueue, PostFromAWorkerRunsOnTheGuiThread)
{
    QThread* ranOn = nullptr;
    // The worker only posts and ends; the closure runs later, on the application's thread.
    QThread* worker = QThread::create([&] { MainQueue::post([&] { ranOn = QThread::currentThread(); }); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranOn != nullptr; }, 1000));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(CancellableWorkItem, CancelledItemNeverRunsAndAnItemRunsOnce)
{
    int runs = 0;
    auto cancelled = CancellableWorkItem::post([&] { runs += 100; });
    auto kept = CancellableWorkItem::post([&] { runs += 1; });
    cancelled->cancel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 1000));
    // The item has already run, so this call adds nothing; runs would reach 101 if the cancelled
    // item had run.
    kept->perform(); // a second perform is a no-op
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

} // namespace
