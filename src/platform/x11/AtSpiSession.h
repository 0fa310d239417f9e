#pragma once

#include "platform/AccessibilityBackend.h"
#include "platform/ProgramPixels.h"
#include "platform/WindowId.h"
#include "platform/x11/AccessibilityBus.h"
#include "platform/x11/AtSpiObject.h"
#include "platform/x11/X11Connection.h"

#include <QString>

#include <optional>

// The AT-SPI thread's connections to the accessibility bus and to the X server. Used by that thread
// only; every question gives up at its deadline.
class AtSpiSession {
public:
    AtSpiSession();

    // Finds the bus and starts its registry ahead of the first question, which may not wait that long.
    void prepare(Deadline deadline);

    std::optional<AccessibleElement> focusedElement(Deadline deadline);
    std::optional<AccessibleElement> elementUnderPointer(Deadline deadline);
    std::optional<QString> selectedText(WindowId window, Deadline deadline);
    // The AT-SPI role of the focused element of the program that made `window`.
    std::optional<int> focusedRole(WindowId window, Deadline deadline);

private:
    std::optional<AtSpiObject> applicationOf(unsigned long process, Deadline deadline);
    std::optional<AtSpiObject> activeWindowOf(const AtSpiObject& application, Deadline deadline);
    // A window of the application, and the pointer in the application's coordinates.
    struct Place {
        AtSpiObject window;
        QPoint pointer;
    };
    std::optional<Place> windowAt(const AtSpiObject& application, QPoint pointer, const ServerWindow& shown,
                                  Deadline deadline);
    std::optional<AtSpiObject> focusedIn(const AtSpiObject& window, Deadline deadline);
    std::optional<AtSpiObject> searchFocused(const AtSpiObject& node, int& budget, int depth, Deadline deadline);
    AtSpiObject deepestAt(AtSpiObject current, QPoint point, Deadline deadline);
    struct Look {
        int role = 0;
        bool multiLine = false;
        bool offersText = false;
    };
    std::optional<Look> look(const AtSpiObject& element, Deadline deadline);
    // Whether the element counts as text at `point` (AtSpiRoles.h: bearsText, groupsText).
    bool isTextAt(const AtSpiObject& element, const Look& seen, QPoint point, Deadline deadline);
    // The focused element of the application that made `window`.
    std::optional<AtSpiObject> focusedElementOf(unsigned long window, Deadline deadline);

    X11Connection m_x;
    AccessibilityBus m_bus;
};
