#pragma once

#include <QHash>
#include <QList>

#include <chrono>
#include <functional>

class X11Connection;

// Synthesised key presses through XTEST, by keysym. A keysym the current layout lacks is typed on a
// spare keycode remapped for the moment; every remapped keycode is put back when this is destroyed.
class XTestKeyboard {
public:
    explicit XTestKeyboard(X11Connection& connection);
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // Waits, at most `limit`, until no key is held (the user may still hold the keys of a shortcut,
    // or be typing); false when one still is. Keys the user holds are never let go for them.
    bool waitUntilNoKeyIsHeld(std::chrono::milliseconds limit);

    void type(unsigned long keysym, std::chrono::milliseconds hold);
    // `keysym` held for `hold` while the modifier keys are held, pressed in their order.
    void pressChord(unsigned long keysym, const QList<unsigned long>& modifierKeysyms, std::chrono::milliseconds hold);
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
    void press(unsigned char keycode, bool down);
    bool anyKeyHeld();
    QList<unsigned char> keycodesFor(const QList<unsigned long>& keysyms);

    X11Connection& m_connection;
    QHash<unsigned long, Key> m_layout;
    QList<SpareKey> m_spares;
    std::chrono::steady_clock::time_point m_lastSpareRelease;
    bool m_warnedNoSpare = false;
};
