#pragma once

#include "platform/Updater.h"

// An updater whose ability to check the test sets; counts the checks.
class FakeUpdater final : public Updater {
    Q_OBJECT
public:
    bool canCheckForUpdates() const override { return m_canCheck; }
    void checkForUpdates() override { ++checks; }

    void setCanCheck(bool canCheck)
    {
        m_canCheck = canCheck;
        emit canCheckForUpdatesChanged(canCheck);
    }

    int checks = 0;

private:
    bool m_canCheck = false;
};
