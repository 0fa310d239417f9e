#pragma once

#include <QString>

#include <optional>

// One element of another program's user interface, in the system's own vocabulary.
struct AccessibleElement {
    QString role;                    // "AXTextArea", "AXTextField", "AXStaticText", "AXGroup", "AXTextView", ...
    bool offersSelectedText = false; // the element lists the "AXSelectedText" attribute
};

// The platform's accessibility interface: whether we may watch and drive other programs, and two
// quick looks at their user interface.
class AccessibilityBackend {
public:
    virtual ~AccessibilityBackend() = default;

    // Whether global input may be watched and synthesised. Any thread; never prompts.
    virtual bool isProcessTrusted() = 0;

    // The platform's own prompt for trust, after the user asked for it. GUI thread.
    virtual void promptForTrust() = 0;

    // The element with the keyboard focus, or the element under the pointer. Any thread but the GUI
    // thread: each waits a short bounded time and gives none when the answer is late or missing.
    virtual std::optional<AccessibleElement> focusedElement() = 0;
    virtual std::optional<AccessibleElement> elementUnderPointer() = 0;
};
