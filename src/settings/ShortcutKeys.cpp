/*
 * Translates between Qt keys and the stored shortcut's key codes and modifier flags, using two
 * fixed tables. On the way in, keyCodeFor first folds a shifted symbol back to its unshifted key.
 * recordedShortcut then rejects any press that has no Ctrl, Alt or Super, unless the key is
 * F1-F12. On the way out, keySequence and text turn a stored shortcut back into a Qt sequence or a
 * display string. Both go through qtKeyFor, a reverse lookup of the same table.
 */
#include "settings/ShortcutKeys.h"

#include "platform/KeyboardVocabulary.h"

#include <utility>

namespace {

// Qt's key for each key code of the vocabulary (the same keys the X11 layer maps from keysyms).
constexpr std::pair<int, uint16_t> kKeys[] = {
    {Qt::Key_A, 0},        {Qt::Key_S, 1},          {Qt::Key_D, 2},
    {Qt::Key_F, 3},        {Qt::Key_H, 4},          {Qt::Key_G, 5},
    {Qt::Key_Z, 6},        {Qt::Key_X, 7},          {Qt::Key_C, 8},
    {Qt::Key_V, 9},        {Qt::Key_B, 11},         {Qt::Key_Q, 12},
    {Qt::Key_W, 13},       {Qt::Key_E, 14},         {Qt::Key_R, 15},
    {Qt::Key_Y, 16},       {Qt::Key_T, 17},         {Qt::Key_1, 18},
    {Qt::Key_2, 19},       {Qt::Key_3, 20},         {Qt::Key_4, 21},
    {Qt::Key_6, 22},       {Qt::Key_5, 23},         {Qt::Key_Equal, 24},
    {Qt::Key_9, 25},       {Qt::Key_7, 26},         {Qt::Key_Minus, 27},
    {Qt::Key_8, 28},       {Qt::Key_0, 29},         {Qt::Key_BracketRight, 30},
    {Qt::Key_O, 31},       {Qt::Key_U, 32},         {Qt::Key_BracketLeft, 33},
    {Qt::Key_I, 34},       {Qt::Key_P, 35},         {Qt::Key_Return, 36},
    {Qt::Key_L, 37},       {Qt::Key_J, 38},         {Qt::Key_Apostrophe, 39},
    {Qt::Key_K, 40},       {Qt::Key_Semicolon, 41}, {Qt::Key_Backslash, 42},
    {Qt::Key_Comma, 43},   {Qt::Key_Slash, 44},     {Qt::Key_N, 45},
    {Qt::Key_M, 46},       {Qt::Key_Period, 47},    {Qt::Key_Tab, 48},
    {Qt::Key_Space, 49},   {Qt::Key_QuoteLeft, 50}, {Qt::Key_Backspace, 51},
    {Qt::Key_Escape, 53},  {Qt::Key_F5, 96},        {Qt::Key_F6, 97},
    {Qt::Key_F7, 98},      {Qt::Key_F3, 99},        {Qt::Key_F8, 100},
    {Qt::Key_F9, 101},     {Qt::Key_F11, 103},      {Qt::Key_F10, 109},
    {Qt::Key_F12, 111},    {Qt::Key_Home, 115},     {Qt::Key_PageUp, 116},
    {Qt::Key_Delete, 117}, {Qt::Key_F4, 118},       {Qt::Key_End, 119},
    {Qt::Key_F2, 120},     {Qt::Key_PageDown, 121}, {Qt::Key_F1, 122},
    {Qt::Key_Left, 123},   {Qt::Key_Right, 124},    {Qt::Key_Down, 125},
    {Qt::Key_Up, 126},
};

// With Shift held Qt names the symbol typed; the key is the one that types it unshifted.
constexpr std::pair<int, int> kShiftedSymbols[] = {
    {Qt::Key_Exclam, Qt::Key_1},
    {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},
    {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_Percent, Qt::Key_5},
    {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},
    {Qt::Key_Asterisk, Qt::Key_8},
    {Qt::Key_ParenLeft, Qt::Key_9},
    {Qt::Key_ParenRight, Qt::Key_0},
    {Qt::Key_Underscore, Qt::Key_Minus},
    {Qt::Key_Plus, Qt::Key_Equal},
    {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
    {Qt::Key_BraceRight, Qt::Key_BracketRight},
    {Qt::Key_Bar, Qt::Key_Backslash},
    {Qt::Key_Colon, Qt::Key_Semicolon},
    {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
    {Qt::Key_Less, Qt::Key_Comma},
    {Qt::Key_Greater, Qt::Key_Period},
    {Qt::Key_Question, Qt::Key_Slash},
    {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
    {Qt::Key_Backtab, Qt::Key_Tab},
};

// Does a linear search over both tables. Example: Qt::Key_Exclam is first rewritten to Qt::Key_1,
// which kKeys maps to 18. A key in neither table, such as Qt::Key_Insert, gives KeyCode::None.
uint16_t keyCodeFor(int key)
{
    // The shifted keys and the plain keys of this table never overlap, so at most one rewrite
    // happens and the loop needs no break.
    for (const auto& [shifted, plain] : kShiftedSymbols) {
        if (key == shifted)
            key = plain;
    }
    for (const auto& [qtKey, code] : kKeys) {
        if (qtKey == key)
            return code;
    }
    return KeyCode::None;
}

// Reverse lookup of kKeys by key code; each code appears once in the table, so the first match is
// the only one.
std::optional<int> qtKeyFor(uint16_t keyCode)
{
    for (const auto& [qtKey, code] : kKeys) {
        if (code == keyCode)
            return qtKey;
    }
    return std::nullopt;
}

// Relies on Qt numbering F1 to F12 consecutively.
bool isFunctionKey(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F12;
}

} // namespace

namespace ShortcutKeys {

// The lock keys count here too, so pressing Caps Lock is treated like holding a modifier rather
// than like a key to record.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

// Maps Qt modifiers onto the stored flags: Ctrl becomes Command, Alt becomes Option and Meta
// becomes Control. Any other modifier bit is dropped. Example: Ctrl+Shift gives Shift | Command.
uint64_t modifierFlags(Qt::KeyboardModifiers modifiers)
{
    uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= ModifierFlag::Shift;
    if (modifiers & Qt::ControlModifier)
        flags |= ModifierFlag::Command;
    if (modifiers & Qt::AltModifier)
        flags |= ModifierFlag::Option;
    if (modifiers & Qt::MetaModifier)
        flags |= ModifierFlag::Control;
    return flags;
}

std::optional<Shortcut> recordedShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift+Tab arrives as Qt::Key_Backtab and is folded to Tab here, so it records as Tab with
    // the Shift flag.
    const uint16_t keyCode = keyCodeFor(key);
    if (keyCode == KeyCode::None)
        return std::nullopt;
    const uint64_t flags = modifierFlags(modifiers);
    // Shift is left out because Shift+A only types a capital letter, so Shift alone does not make
    // a chord.
    constexpr uint64_t chordModifiers = ModifierFlag::Command | ModifierFlag::Option | ModifierFlag::Control;
    // The dereference always finds a key, because keyCode came from kKeys. Examples: plain F5
    // records code 96 with no flags; Shift+A returns none; Alt+Space records 49 with Option.
    if (!(flags & chordModifiers) && !isFunctionKey(*qtKeyFor(keyCode)))
        return std::nullopt;
    Shortcut shortcut;
    shortcut.keyCode = keyCode;
    shortcut.modifierFlags = flags;
    return shortcut;
}

QKeySequence keySequence(const Shortcut& shortcut)
{
    // A code absent from kKeys, such as 10, gives an empty sequence rather than a wrong key.
    const std::optional<int> qtKey = qtKeyFor(shortcut.keyCode);
    if (!qtKey)
        return {};
    // This is the inverse of modifierFlags, so a shortcut recorded from Qt converts back to the
    // same Qt modifiers.
    Qt::KeyboardModifiers modifiers;
    if (shortcut.modifierFlags & ModifierFlag::Shift)
        modifiers |= Qt::ShiftModifier;
    if (shortcut.modifierFlags & ModifierFlag::Command)
        modifiers |= Qt::ControlModifier;
    if (shortcut.modifierFlags & ModifierFlag::Option)
        modifiers |= Qt::AltModifier;
    if (shortcut.modifierFlags & ModifierFlag::Control)
        modifiers |= Qt::MetaModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(*qtKey)));
}

QString modifiersText(uint64_t modifierFlags)
{
    QString text;
    // The names come out in a fixed order that does not depend on the bit values, so
    // Command|Shift|Control always reads "Ctrl+Shift+Super+". Each name carries its trailing plus,
    // so the key can be appended directly. No flags give an empty string.
    const std::pair<uint64_t, const char*> names[] = {{ModifierFlag::Command, "Ctrl+"},
                                                      {ModifierFlag::Option, "Alt+"},
                                                      {ModifierFlag::Shift, "Shift+"},
                                                      {ModifierFlag::Control, "Super+"}};
    for (const auto& [flag, name] : names) {
        if (modifierFlags & flag)
            text += QLatin1String(name);
    }
    return text;
}

QString text(const Shortcut& shortcut)
{
    QString key;
    // There are three cases. A known code uses Qt's native name for the key. An unknown code shows
    // as, say, "Key 10". KeyCode::None leaves only the modifier names.
    if (const std::optional<int> qtKey = qtKeyFor(shortcut.keyCode))
        key = QKeySequence(*qtKey).toString(QKeySequence::NativeText);
    else if (shortcut.keyCode != KeyCode::None)
        key = QStringLiteral("Key %1").arg(shortcut.keyCode);
    return modifiersText(shortcut.modifierFlags) + key;
}

} // namespace ShortcutKeys
