#pragma once

#include "platform/x11/RemappedKeys.h"

#include <QHash>
#include <QList>

#include <chrono>
#include <functional>

class X11Connection;

// Synthesised key presses through XTEST, by keysym. A key's press and release (with the modifiers of
// its chord) go to the server in one write, and the hold comes after them: a process killed at any
// moment leaves no key down. A keysym the current layout lacks
// is typed on a spare keycode remapped for the moment, written down in the RemappedKeys journal;
// every remapped keycode is put back when this is destroyed.
class XTestKeyboard {
public:
    explicit XTestKeyboard(X11Connection& connection);
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // Waits, at most `limit`, until no key is held (the user may still hold the keys of a shortcut,
    // or be typing); false when one still is. Keys the user holds are never let go for them.
    bool waitUntilNoKeyIsHeld(std::chrono::milliseconds limit);

    // Each followed by a wait of `pause`.
    void type(unsigned long keysym, std::chrono::milliseconds pause);
    // `keysym` pressed while the modifier keys are held, pressed in their order.
    void pressChord(unsigned long keysym, const QList<unsigned long>& modifierKeysyms, std::chrono::milliseconds pause);
    // The chord, pressed and released at once once no key is held, with the server grabbed so that
    // no other program's input comes between. Gives up, pressing nothing, when a key is still held
    // at `limit` or `abandoned` becomes true first.
    bool pressChordAlone(unsigned long keysym, const QList<unsigned long>& modifierKeysyms,
                         std::chrono::milliseconds limit, const std::function<bool()>& abandoned);

private:
    struct Key {
        unsigned char keycode = 0;
        bool shifted = false;
    };
    struct SpareKey {
        unsigned char keycode = 0;
        unsigned long keysym = 0; // 0 while unmapped
        std::chrono::steady_clock::time_point releasedAt;
    };

    void readLayout();
    Key keyFor(unsigned long keysym);
    unsigned char spareKeyFor(unsigned long keysym);
    // Queued, sent with the next flush.
    void press(unsigned char keycode, bool down);
    // Sends what is queued and waits until the server has handled it.
    void send();
    bool anyKeyHeld();
    QList<unsigned char> keycodesFor(const QList<unsigned long>& keysyms);

    X11Connection& m_connection;
    QHash<unsigned long, Key> m_layout;
    QList<SpareKey> m_spares;
    RemappedKeys m_remapped;
    std::chrono::steady_clock::time_point m_lastSpareRelease;
    bool m_warnedNoSpare = false;
};
