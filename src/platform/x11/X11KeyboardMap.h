#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

struct _XDisplay;

// How one X server's keyboard maps to the key codes and modifier flags of KeyboardVocabulary.h:
// a key code names the key that produces its character in the current layout (KeyCode::A is the
// key that types "a"), and Command, Control, Option are Ctrl, Super, Alt. Read once; a later change
// of the layout is not followed.
class X11KeyboardMap {
public:
    static X11KeyboardMap load(_XDisplay* display);

    // KeyCode::None for a key without a code in the vocabulary.
    uint16_t keyCodeFor(unsigned x11Keycode) const;
    // Shift, Ctrl, Alt, Super, the locks: keys that only change the meaning of others.
    bool isModifierKey(unsigned x11Keycode) const;
    // 0 when no key of the layout has that code.
    unsigned x11KeycodeFor(uint16_t keyCode) const;

    uint64_t modifierFlagsFor(unsigned x11State) const;
    // None when the keyboard has no key for one of the flags.
    std::optional<unsigned> x11ModifiersFor(uint64_t modifierFlags) const;
    // The X modifier bits that must not change a hot key: Caps Lock and Num Lock.
    unsigned lockModifiers() const;

private:
    std::array<uint16_t, 256> m_keyCodes{};
    std::bitset<256> m_modifierKeys;
    unsigned m_altMask = 0;
    unsigned m_superMask = 0;
    unsigned m_numLockMask = 0;
};
