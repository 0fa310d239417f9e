#pragma once

#include "platform/WindowId.h"

#include <QString>

// The application that holds the focus and its window.
struct FrontmostApplication {
    QString applicationId; // its desktop entry or window class; empty when none was found
    WindowId window = 0;

    bool operator==(const FrontmostApplication&) const = default;
};

// Tells which application holds the focus. Any thread; answers from the window system only.
class AppIdentity {
public:
    virtual ~AppIdentity() = default;
    virtual FrontmostApplication frontmostApplication() = 0;

    // Whether the application runs a shell or another program of a terminal, where a pasted line
    // break runs a line: its identity is a known terminal emulator, the accessibility bus names its
    // focused element a terminal, or its process holds the master side of a pseudo-terminal (which
    // catches the terminals no table knows). Worker threads only: it asks the accessibility bus, in
    // a bounded time.
    virtual bool isTerminal(const FrontmostApplication& application) = 0;
};
