/*
 * Turns characters, key codes and modifier flags of the shared keyboard vocabulary into X keysyms
 * for typing.
 */
#include "platform/x11/Keysyms.h"

#include "platform/KeyboardVocabulary.h"

#include <X11/keysym.h>

unsigned long keysymForCharacter(char32_t character)
{
    if (character == U'\t')
        return XK_Tab;
    if (character == U'\r')
        return XK_Return;
    // C0 controls, DEL and the C1 range have no key, and 0 tells the caller so.
    if (character < 0x20 || (character >= 0x7f && character < 0xa0))
        return 0;
    // Example: "é" (0xE9) is keysym 0xE9.
    if (character < 0x100)
        return character;
    // Surrogate halves and values past the Unicode range are not characters.
    if ((character >= 0xd800 && character < 0xe000) || character > 0x10ffff)
        return 0;
    // Example: "€" (U+20AC) becomes 0x010020AC.
    return 0x01000000 | character;
}

unsigned long keysymForKeyCode(uint16_t keyCode)
{
    switch (keyCode) {
    case KeyCode::A:
        return XK_a;
    case KeyCode::C:
        return XK_c;
    case KeyCode::V:
        return XK_v;
    case KeyCode::Return:
        return XK_Return;
    case KeyCode::Space:
        return XK_space;
    case KeyCode::Insert:
        return XK_Insert;
    case KeyCode::LeftArrow:
        return XK_Left;
    case KeyCode::RightArrow:
        return XK_Right;
    case KeyCode::DownArrow:
        return XK_Down;
    case KeyCode::UpArrow:
        return XK_Up;
    default:
        return 0;
    }
}

QList<unsigned long> modifierKeysyms(uint64_t modifierFlags)
{
    // The array order is the order in which the keys are pressed. Example: Command plus Shift
    // gives Control_L, then Shift_L.
    const std::pair<uint64_t, unsigned long> modifiers[] = {{ModifierFlag::Command, XK_Control_L},
                                                            {ModifierFlag::Shift, XK_Shift_L},
                                                            {ModifierFlag::Option, XK_Alt_L},
                                                            {ModifierFlag::Control, XK_Super_L}};
    QList<unsigned long> keysyms;
    for (const auto& [flag, keysym] : modifiers) {
        if (modifierFlags & flag)
            keysyms.append(keysym);
    }
    return keysyms;
}
