#pragma once

#include "platform/AppIdentity.h"

class AtSpiClient;
class X11Connection;

// The active window (_NET_ACTIVE_WINDOW) and the application identity of its program.
class X11AppIdentity final : public AppIdentity {
public:
    explicit X11AppIdentity(AtSpiClient& atSpi);

    FrontmostApplication frontmostApplication() override;
    bool isTerminal(const FrontmostApplication& application) override;

    // The application identity of any top-level window, read over `connection`.
    static QString identityOfWindow(X11Connection& connection, WindowId window);

private:
    AtSpiClient& m_atSpi;
};
