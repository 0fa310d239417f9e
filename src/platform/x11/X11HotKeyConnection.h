#pragma once

#include "platform/x11/X11Errors.h"
#include "platform/x11/X11KeyboardMap.h"

#include <QSocketNotifier>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct _XDisplay;

// One X connection holding the passive key grabs of our hot keys and reading their key presses.
// GUI thread only.
class X11HotKeyConnection {
public:
    struct Combination {
        unsigned keycode = 0;
        unsigned modifiers = 0;
        auto operator<=>(const Combination&) const = default;
    };

    // None, after one log line, when the display cannot be opened.
    static std::shared_ptr<X11HotKeyConnection> open();
    ~X11HotKeyConnection();

    const X11KeyboardMap& keyboard() const { return m_keyboard; }

    // Grabs the combination (with Caps Lock and Num Lock in any state) for a new registration and
    // returns its id; 0 when another client holds it. A combination we hold already is shared.
    int add(Combination combination);
    void remove(int id);
    void setHandler(int id, std::function<void()> handler);

private:
    struct Registration {
        int id = 0;
        Combination combination;
        std::function<void()> handler;
    };

    explicit X11HotKeyConnection(_XDisplay* display);
    bool grab(Combination combination);
    void ungrab(Combination combination);
    // The lock states a grab must cover: none, Caps Lock, Num Lock, both.
    std::array<unsigned, 4> lockVariants() const;
    void readEvents();
    void keyPressed(Combination combination);

    _XDisplay* m_display;
    // A grab another client holds fails on this connection alone.
    std::unique_ptr<X11Errors> m_errors;
    X11KeyboardMap m_keyboard;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<Registration> m_registrations;
    std::map<Combination, int> m_grabCounts;
    int m_nextId = 1;
    unsigned m_heldKeycode = 0; // a hot key held down: its auto-repeat is not a new press
};
