#pragma once

#include "platform/AppIdentity.h"

class X11Connection;

// The active window (_NET_ACTIVE_WINDOW) and the application identity of its program.
class X11AppIdentity final : public AppIdentity {
public:
    FrontmostApplication frontmostApplication() override;

    // The application identity of any top-level window, read over `connection`.
    static QString identityOfWindow(X11Connection& connection, WindowId window);
};
