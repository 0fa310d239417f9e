#include "platform/x11/X11KeyboardMap.h"

#include "platform/KeyboardVocabulary.h"

#include <utility>

// Xlib last: its macros clash with other headers. Its `KeyCode` type and `None` would hide ours.
#define KeyCode X11KeyCode
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#undef KeyCode
#undef None

namespace {

// Key codes of the vocabulary and the keysym their key produces without modifiers.
constexpr std::pair<KeySym, uint16_t> kKeys[] = {
    {XK_a, 0},        {XK_s, 1},          {XK_d, 2},
    {XK_f, 3},        {XK_h, 4},          {XK_g, 5},
    {XK_z, 6},        {XK_x, 7},          {XK_c, 8},
    {XK_v, 9},        {XK_b, 11},         {XK_q, 12},
    {XK_w, 13},       {XK_e, 14},         {XK_r, 15},
    {XK_y, 16},       {XK_t, 17},         {XK_1, 18},
    {XK_2, 19},       {XK_3, 20},         {XK_4, 21},
    {XK_6, 22},       {XK_5, 23},         {XK_equal, 24},
    {XK_9, 25},       {XK_7, 26},         {XK_minus, 27},
    {XK_8, 28},       {XK_0, 29},         {XK_bracketright, 30},
    {XK_o, 31},       {XK_u, 32},         {XK_bracketleft, 33},
    {XK_i, 34},       {XK_p, 35},         {XK_Return, 36},
    {XK_l, 37},       {XK_j, 38},         {XK_apostrophe, 39},
    {XK_k, 40},       {XK_semicolon, 41}, {XK_backslash, 42},
    {XK_comma, 43},   {XK_slash, 44},     {XK_n, 45},
    {XK_m, 46},       {XK_period, 47},    {XK_Tab, 48},
    {XK_space, 49},   {XK_grave, 50},     {XK_BackSpace, 51},
    {XK_Escape, 53},  {XK_F5, 96},        {XK_F6, 97},
    {XK_F7, 98},      {XK_F3, 99},        {XK_F8, 100},
    {XK_F9, 101},     {XK_F11, 103},      {XK_F10, 109},
    {XK_F12, 111},    {XK_Home, 115},     {XK_Prior, 116},
    {XK_Delete, 117}, {XK_F4, 118},       {XK_End, 119},
    {XK_F2, 120},     {XK_Next, 121},     {XK_F1, 122},
    {XK_Left, 123},   {XK_Right, 124},    {XK_Down, 125},
    {XK_Up, 126},
};

uint16_t keyCodeForKeysym(KeySym keysym)
{
    for (const auto& [sym, code] : kKeys) {
        if (sym == keysym)
            return code;
    }
    return KeyCode::None;
}

// The X modifier bit (Mod1..Mod5, or a core one) to which a key with one of `keysyms` is mapped.
unsigned modifierMaskOf(Display* display, XModifierKeymap* modifiers, std::initializer_list<KeySym> keysyms)
{
    for (int index = 0; index < 8; ++index) {
        for (int slot = 0; slot < modifiers->max_keypermod; ++slot) {
            const X11KeyCode keycode = modifiers->modifiermap[index * modifiers->max_keypermod + slot];
            if (keycode == 0)
                continue;
            const KeySym keysym = XkbKeycodeToKeysym(display, keycode, 0, 0);
            for (KeySym wanted : keysyms) {
                if (keysym == wanted)
                    return 1u << index;
            }
        }
    }
    return 0;
}

} // namespace

X11KeyboardMap X11KeyboardMap::load(_XDisplay* display)
{
    X11KeyboardMap map;
    map.m_keyCodes.fill(KeyCode::None);
    int minKeycode = 0, maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    for (int keycode = minKeycode; keycode <= maxKeycode && keycode < 256; ++keycode)
        map.m_keyCodes[keycode] = keyCodeForKeysym(XkbKeycodeToKeysym(display, keycode, 0, 0));

    XModifierKeymap* modifiers = XGetModifierMapping(display);
    for (int slot = 0; slot < 8 * modifiers->max_keypermod; ++slot)
        map.m_modifierKeys.set(modifiers->modifiermap[slot]);
    map.m_modifierKeys.reset(0); // an empty slot
    map.m_altMask = modifierMaskOf(display, modifiers, {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R});
    map.m_superMask = modifierMaskOf(display, modifiers, {XK_Super_L, XK_Super_R});
    map.m_numLockMask = modifierMaskOf(display, modifiers, {XK_Num_Lock});
    XFreeModifiermap(modifiers);
    return map;
}

uint16_t X11KeyboardMap::keyCodeFor(unsigned x11Keycode) const
{
    return x11Keycode < m_keyCodes.size() ? m_keyCodes[x11Keycode] : KeyCode::None;
}

bool X11KeyboardMap::isModifierKey(unsigned x11Keycode) const
{
    return x11Keycode < m_modifierKeys.size() && m_modifierKeys.test(x11Keycode);
}

unsigned X11KeyboardMap::x11KeycodeFor(uint16_t keyCode) const
{
    if (keyCode == KeyCode::None)
        return 0;
    for (unsigned keycode = 0; keycode < m_keyCodes.size(); ++keycode) {
        if (m_keyCodes[keycode] == keyCode)
            return keycode;
    }
    return 0;
}

uint64_t X11KeyboardMap::modifierFlagsFor(unsigned x11State) const
{
    uint64_t flags = 0;
    if (x11State & ShiftMask)
        flags |= ModifierFlag::Shift;
    if (x11State & ControlMask)
        flags |= ModifierFlag::Command;
    if (m_altMask && (x11State & m_altMask))
        flags |= ModifierFlag::Option;
    if (m_superMask && (x11State & m_superMask))
        flags |= ModifierFlag::Control;
    return flags;
}

std::optional<unsigned> X11KeyboardMap::x11ModifiersFor(uint64_t modifierFlags) const
{
    unsigned state = 0;
    if (modifierFlags & ModifierFlag::Shift)
        state |= ShiftMask;
    if (modifierFlags & ModifierFlag::Command)
        state |= ControlMask;
    if (modifierFlags & ModifierFlag::Option) {
        if (!m_altMask)
            return std::nullopt;
        state |= m_altMask;
    }
    if (modifierFlags & ModifierFlag::Control) {
        if (!m_superMask)
            return std::nullopt;
        state |= m_superMask;
    }
    return state;
}

unsigned X11KeyboardMap::lockModifiers() const
{
    return LockMask | m_numLockMask;
}
