#pragma once

#include "platform/Clock.h"

// A clock that stands still until the test moves it. Time passing moves both its readings; the
// user setting the wall clock moves only the wall clock.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000))
        : m_now(std::move(start))
    {
    }
    QDateTime now() const override { return m_now; }
    std::chrono::milliseconds steadyNow() const override { return m_steady; }
    void advance(qint64 milliseconds)
    {
        m_now = m_now.addMSecs(milliseconds);
        m_steady += std::chrono::milliseconds(milliseconds);
    }
    void setWallClock(QDateTime now) { m_now = std::move(now); }

private:
    QDateTime m_now;
    std::chrono::milliseconds m_steady{1'000'000};
};
