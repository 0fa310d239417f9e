/*
 * Implements ProgressTimer with a QTimer member, so the timer stops when the object is destroyed;
 * start() replaces any earlier action, and stop() only halts ticking.
 */
#include "audio/ProgressTimer.h"

#include <QTimer>

namespace {
class QtProgressTimer final : public ProgressTimer {
public:
    void start(std::chrono::milliseconds interval, std::function<void()> action) override
    {
        // Drops the previous action, so a second start() replaces it instead of running both on
        // each tick.
        m_timer.disconnect();
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(action));
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};
} // namespace

std::unique_ptr<ProgressTimer> makeProgressTimer()
{
    return std::make_unique<QtProgressTimer>();
}
