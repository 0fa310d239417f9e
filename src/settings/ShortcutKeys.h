#pragma once

#include "shared/Shortcut.h"

#include <QKeySequence>
#include <QString>
#include <Qt>

#include <optional>

// Between Qt's keys and the stored shortcut's key codes and modifier flags (KeyboardVocabulary.h):
// Ctrl is Command, Super is Control, Alt is Option.
namespace ShortcutKeys {

// Whether the key only changes the meaning of others (Shift, Ctrl, Alt, Super and the like).
bool isModifierKey(int key);

uint64_t modifierFlags(Qt::KeyboardModifiers modifiers);

// The shortcut a pressed key records: the key that types the character (the unshifted one of a US
// layout for a shifted symbol) with the held modifiers. None for a key without a key code, and for
// a chord that would take over typing: a key other than F1-F12 needs Ctrl, Alt or Super.
std::optional<Shortcut> recordedShortcut(int key, Qt::KeyboardModifiers modifiers);

// The same chord as Qt's key sequence; empty for a key code Qt has no key for.
QKeySequence keySequence(const Shortcut& shortcut);

// Linux names, as the desktop writes them: "Ctrl+Alt+Space", "Super+Shift+K".
QString modifiersText(uint64_t modifierFlags);
QString text(const Shortcut& shortcut);

} // namespace ShortcutKeys
