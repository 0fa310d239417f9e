#pragma once

#include "platform/WindowId.h"

#include <chrono>
#include <cstdint>

// Synthesised keyboard input into the window that holds the keyboard focus. Every key goes down and
// up at once, so that no key stays down whatever happens to the process; the pause it is given comes
// after the key and blocks its thread: call it from a worker thread, one insertion at a time.
class KeySynthesizer {
public:
    virtual ~KeySynthesizer() = default;

    // Brings `window` to the front with the keyboard focus; true once it has the focus (bounded wait).
    virtual bool activateWindow(WindowId window) = 0;

    // Waits, at most `limit`, until the user holds no key; false when one is still held then.
    // Nothing may be synthesised while the user presses keys, and keys the user holds are never
    // let go for them.
    virtual bool waitUntilNoKeyIsHeld(std::chrono::milliseconds limit) = 0;

    // Types one character, then waits `pause`, whatever the keyboard layout offers.
    virtual void typeCharacter(char32_t character, std::chrono::milliseconds pause) = 0;

    // A key chord in the system's vocabulary (KeyboardVocabulary.h), then a wait of `pause`: `keyCode` with
    // the modifiers of `modifierFlags`.
    virtual void pressChord(uint16_t keyCode, uint64_t modifierFlags, std::chrono::milliseconds pause) = 0;

    // Ends one insertion: puts back whatever it changed in the keyboard setup.
    virtual void finish() = 0;

    // At quit, from any thread: from now on no key is pressed and no key counts as released, so an
    // insertion under way ends at once, leaving no key down and the layout as it was, before the
    // process is gone.
    virtual void stop() = 0;
    virtual bool stopped() const = 0;
};
