#pragma once

#include "platform/AppIdentity.h"
#include "platform/TerminalEmulators.h"

#include <QSet>

class FakeAppIdentity final : public AppIdentity {
public:
    FrontmostApplication frontmostApplication() override { return frontmost; }
    // A terminal by its identity, as the real one tells it, or a window the test names one.
    bool isTerminal(const FrontmostApplication& application) override
    {
        return TerminalEmulators::isTerminal(application.applicationId) || terminalWindows.contains(application.window);
    }

    FrontmostApplication frontmost{QStringLiteral("org.example.Editor"), 0x2a00007};
    QSet<WindowId> terminalWindows;
};
