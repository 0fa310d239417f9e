// What the X11 layer presses for each character and each key of the system's vocabulary.
#include "platform/x11/Keysyms.h"
#include "platform/KeyboardVocabulary.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

// Checks keysymForCharacter against a table of characters, and expects tab and carriage return to
// keep their keysyms while every other control character listed gets 0.
TEST(Keysyms, EveryPrintableCharacterHasItsKeysymAndControlsHaveNone)
{
    struct Case {
        const char* name;
        char32_t character;
        unsigned long keysym;
    };
    // Characters beyond Latin-1 expect 0x1000000 plus their code point, e.g. ж U+0436 gives
    // 0x1000436.
    const Case cases[] = {
        {"ASCII letter", U'a', XK_a},
        {"ASCII symbol", U'~', XK_asciitilde},
        {"Latin-1 letter", U'é', XK_eacute},
        {"no-break space", U'\u00a0', XK_nobreakspace},
        {"Cyrillic", U'ж', 0x1000436},
        {"CJK", U'中', 0x1004e2d},
        {"emoji beyond the basic plane", U'😀', 0x101f600},
        {"zero-width joiner", U'\u200d', 0x100200d},
        {"tab", U'\t', XK_Tab},
        {"carriage return", U'\r', XK_Return},
        {"other control character", U'\x01', 0},
        {"delete", U'\x7f', 0},
        {"C1 control", U'\u0085', 0},
    };
    for (const Case& c : cases) {
        // Labels any failure with the row's name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysymForCharacter(c.character), c.keysym);
    }
}

TEST(Keysyms, ChordsUseTheLinuxMeaningOfEachModifier)
{
    EXPECT_EQ(keysymForKeyCode(KeyCode::V), XK_v);
    EXPECT_EQ(keysymForKeyCode(KeyCode::C), XK_c);
    EXPECT_EQ(keysymForKeyCode(KeyCode::Return), XK_Return);
    EXPECT_EQ(keysymForKeyCode(KeyCode::None), 0u);
    // Command maps to left Control, and QList equality also fixes the order the keysyms come back
    // in.
    EXPECT_EQ(modifierKeysyms(ModifierFlag::Command | ModifierFlag::Shift),
              (QList<unsigned long>{XK_Control_L, XK_Shift_L}));
    // Option maps to left Alt and Control to left Super.
    EXPECT_EQ(modifierKeysyms(ModifierFlag::Option | ModifierFlag::Control),
              (QList<unsigned long>{XK_Alt_L, XK_Super_L}));
    EXPECT_TRUE(modifierKeysyms(0).isEmpty());
}

} // namespace
