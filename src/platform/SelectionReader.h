#pragma once

#include "platform/AppIdentity.h"

#include <QString>

#include <optional>

struct SelectionReadResult {
    bool failed = false;         // the reader could not work at all
    std::optional<QString> text; // none when nothing was selected or nothing could be read
};

// Reads the selected text of the application that holds the focus. Both routes block their thread
// for bounded waits on other programs: call them from a worker thread, never the GUI thread.
class SelectionReader {
public:
    virtual ~SelectionReader() = default;

    // Route A: asks the application through the accessibility interface, else takes a selection it
    // owns. The clipboard is not touched.
    virtual SelectionReadResult readSelectedText(const FrontmostApplication& source) = 0;

    // Route B: makes the application copy its selection and takes the copied text; whatever the
    // clipboard held before is put back.
    virtual std::optional<QString> copySelectedText(const FrontmostApplication& source) = 0;
};
