/*
 * Gives tests a clock they move by hand, starting at zero: schedule only records each piece of
 * work with its due time, and advance moves the clock, then runs what has fallen due, earliest
 * first.
 */
#pragma once

#include "popbar/DelayScheduler.h"

#include <vector>

// Delayed work that runs only when the test advances the clock.
class ManualScheduler : public DelayScheduler {
public:
    std::shared_ptr<CancellableWorkItem> schedule(int delayMs, std::function<void()> work) override
    {
        auto item = std::make_shared<CancellableWorkItem>(std::move(work));
        m_pending.push_back({m_now + delayMs, item});
        return item;
    }

    // Moves time forward, running in order whatever falls due.
    void advance(int ms)
    {
        m_now += ms;
        for (;;) {
            auto due = m_pending.end();
            // Each pass takes the earliest due item; the strict "<" keeps the first pushed on a
            // tie, so equal due times run in scheduling order, and work queued by a run that is
            // already due runs in the same call.
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
                if (it->at <= m_now && (due == m_pending.end() || it->at < due->at))
                    due = it;
            if (due == m_pending.end())
                return;
            auto item = due->item;
            // Erased before it runs, since the work may call schedule and push_back can invalidate
            // the iterator.
            m_pending.erase(due);
            item->perform();
        }
    }

private:
    struct Pending {
        int at;
        std::shared_ptr<CancellableWorkItem> item;
    };
    int m_now = 0;
    std::vector<Pending> m_pending;
};
