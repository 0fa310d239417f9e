#pragma once

#include "platform/HotKeyBackend.h"

#include <memory>

class X11HotKeyConnection;

// Global hot keys of an X11 session: passive key grabs on the root window, over a connection of
// our own read on the GUI thread. Hot keys made here do nothing once the backend is gone.
class X11HotKeyBackend final : public HotKeyBackend {
public:
    X11HotKeyBackend();
    ~X11HotKeyBackend() override;

    HotKeyRegistration registerHotKey(uint16_t keyCode, uint64_t modifierFlags) override;

private:
    std::shared_ptr<X11HotKeyConnection> m_connection;
};
