#pragma once

#include "platform/RunningApplications.h"

class AppRegistry;

// The applications that own a managed normal window (_NET_CLIENT_LIST) not marked
// _NET_WM_STATE_SKIP_TASKBAR, by the application identity the selection capture gives the same
// window; our own windows are left out. Each is named and drawn as its desktop file says, else by
// its window class and window icon.
class X11RunningApplications final : public RunningApplications {
public:
    explicit X11RunningApplications(AppRegistry& registry);

    QList<RunningApplication> runningApplications() override;

private:
    AppRegistry& m_registry;
};
