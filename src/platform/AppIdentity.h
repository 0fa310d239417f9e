#pragma once

#include "platform/WindowId.h"

#include <QString>

// The application that holds the focus and its window.
struct FrontmostApplication {
    QString bundleID; // its application identity; empty when none was found
    WindowId window = 0;

    bool operator==(const FrontmostApplication&) const = default;
};

// Tells which application holds the focus. Any thread; answers from the window system only.
class AppIdentity {
public:
    virtual ~AppIdentity() = default;
    virtual FrontmostApplication frontmostApplication() = 0;
};
