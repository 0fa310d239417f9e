#pragma once

#include "platform/AccessibilityBackend.h"
#include "platform/WindowId.h"
#include "platform/x11/X11Connection.h"

#include <QString>

#include <optional>

// The AT-SPI thread's connection to the accessibility bus and to the X server. Used by that thread
// only; every question gives up at its deadline.
class AtSpiSession {
public:
    // Connects at once: starting the bus and its registry takes longer than a question may wait.
    AtSpiSession();
    ~AtSpiSession();
    AtSpiSession(const AtSpiSession&) = delete;
    AtSpiSession& operator=(const AtSpiSession&) = delete;

    std::optional<AccessibleElement> focusedElement(Deadline deadline);
    std::optional<AccessibleElement> elementUnderPointer(Deadline deadline);
    std::optional<QString> selectedText(WindowId window, Deadline deadline);

private:
    X11Connection m_x;
    bool m_connected = false;
};
