#pragma once

#include "platform/RunningApplications.h"

// Gives the applications the test put in `running`, counting the questions.
class FakeRunningApplications final : public RunningApplications {
public:
    QList<RunningApplication> runningApplications() override
    {
        ++calls;
        return running;
    }

    QList<RunningApplication> running;
    int calls = 0;
};
