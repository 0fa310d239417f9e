#pragma once

#include <optional>

// What an element of another program's user interface is, as the selection gesture tells them
// apart. The five text roles are given only to an element that holds text a person reads or writes.
enum class AccessibleRole {
    textArea,
    textField,
    staticText,
    group, // a section or document with text of its own between its children
    textView,
    terminal,
    webArea,
    button,
    checkBox,
    radioButton,
    comboBox,
    slider,
    link,
    image,
    list,
    table,
    cell,
    scrollArea,
    scrollBar,
    menuBar,
    menu,
    menuItem,
    toolbar,
    window,
    application,
    unknown,
};

// One element of another program's user interface.
struct AccessibleElement {
    AccessibleRole role = AccessibleRole::unknown;
    bool offersSelectedText = false; // its selection can be read through the accessibility bus
};

// What a look at the element under the pointer found: the element, or none (nothing there, or a
// program the bus does not know). `late` when the bus did not finish answering in time: what was
// found then may be short of the element that is there.
struct PointerLook {
    std::optional<AccessibleElement> element;
    bool late = false;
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
    virtual PointerLook elementUnderPointer() = 0;
};
