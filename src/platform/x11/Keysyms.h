#pragma once

#include <QList>

#include <cstdint>

// The keysym that types `character`: Latin-1 characters have keysyms of the same value, every
// other character its Unicode keysym; tab and carriage return are keys of their own. 0 for the
// control characters no key produces.
unsigned long keysymForCharacter(char32_t character);

// The keysym of a key in the system's vocabulary (KeyboardVocabulary.h); 0 when unknown.
unsigned long keysymForKeyCode(uint16_t keyCode);

// The modifier keys of `modifierFlags` (KeyboardVocabulary.h), in the order they are pressed:
// Command is Ctrl, Shift is Shift, Option is Alt, Control is Super.
QList<unsigned long> modifierKeysyms(uint64_t modifierFlags);
