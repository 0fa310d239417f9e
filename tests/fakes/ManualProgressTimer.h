#pragma once

#include "audio/ProgressTimer.h"

#include <QList>

#include <memory>

// Progress timers that fire only when the test says so.
class ManualTimers {
public:
    ProgressTimerFactory factory() const
    {
        return [running = m_running]() -> std::unique_ptr<ProgressTimer> { return std::make_unique<Timer>(running); };
    }

    // How many timers are started and neither stopped nor destroyed.
    int running() const { return int(m_running->size()); }

    // One interval passes: every running timer fires once.
    void fire() const
    {
        QList<std::function<void()>> actions;
        for (const Timer* timer : *m_running)
            actions.append(timer->action);
        for (const auto& action : actions)
            action(); // a copy: the action may destroy its timer
    }

private:
    struct Timer final : ProgressTimer {
        explicit Timer(std::shared_ptr<QList<Timer*>> list)
            : running(std::move(list))
        {
        }
        ~Timer() override { stop(); }
        void start(std::chrono::milliseconds, std::function<void()> newAction) override
        {
            action = std::move(newAction);
            if (!running->contains(this))
                running->append(this);
        }
        void stop() override { running->removeAll(this); }

        std::shared_ptr<QList<Timer*>> running;
        std::function<void()> action;
    };

    std::shared_ptr<QList<Timer*>> m_running = std::make_shared<QList<Timer*>>();
};
