/*
 * Tests ShortcutBridge's conversion between Shortcut values and JSON objects: a serialized
 * shortcut reads back equal, absent character fields are left out, an absent value maps to nothing
 * in both directions, and malformed fields fall back to fixed defaults instead of rejecting the
 * object.
 */
#include "shared/Shortcut.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Text that does not parse as a JSON object gives an empty object here, not an error.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

TEST(ShortcutBridge, RoundTripKeepsEveryField)
{
    Shortcut full;
    full.keyCode = 0;
    full.modifierFlags = 0x100000 | 0x20000 | 0x40000 | 0x80000;
    full.characters = QStringLiteral("å");
    full.charactersIgnoringModifiers = QStringLiteral("a");
    // The default and a shortcut with key code 0 and both character strings set cover the smallest
    // and the fullest stored forms.
    for (const Shortcut& shortcut : {Shortcut::ctrlAltSpace(), full}) {
        const auto stored = ShortcutBridge::serialize(shortcut);
        ASSERT_TRUE(stored);
        EXPECT_EQ(ShortcutBridge::deserialize(QJsonValue(*stored)), shortcut);
    }
}

TEST(ShortcutBridge, DefaultHasNoCharacterEntries)
{
    const QJsonObject stored = *ShortcutBridge::serialize(Shortcut::ctrlAltSpace());
    // QJsonObject lists its keys in sorted order, so this comparison also proves that no character
    // entries are written for the default.
    EXPECT_EQ(stored.keys(), (QStringList{QStringLiteral("keyCode"), QStringLiteral("modifierFlags")}));
    EXPECT_EQ(stored.value(QStringLiteral("keyCode")).toInt(), 49);
    EXPECT_EQ(stored.value(QStringLiteral("modifierFlags")).toInteger(), 0x180000);
}

TEST(ShortcutBridge, NothingGivesNoShortcutAndBack)
{
    EXPECT_FALSE(ShortcutBridge::serialize(std::nullopt));
    EXPECT_FALSE(ShortcutBridge::deserialize(std::nullopt));
    // A JSON value that is not an object, such as a bare string, reads as no shortcut.
    EXPECT_FALSE(ShortcutBridge::deserialize(QJsonValue(QStringLiteral("⌥Space"))));
}

TEST(ShortcutBridge, DeserialisationRules)
{
    struct Case {
        const char* stored;
        uint16_t keyCode;
        uint64_t flags;
    };
    // A missing, non-numeric or over-16-bit key code reads as 65535, the largest 16-bit value;
    // missing or non-numeric flags read as 0.
    const Case cases[] = {
        {R"({"modifierFlags": 524288})", 65535, 0x80000},                  // no key code: a shortcut without a key
        {R"({"keyCode": "49", "modifierFlags": 524288})", 65535, 0x80000}, // not a number
        {R"({"keyCode": 70000})", 65535, 0},                               // outside 16 bits
        {R"({"keyCode": 49})", 49, 0},                                     // no flags: none
        {R"({"keyCode": 49, "modifierFlags": "x"})", 49, 0},
    };
    for (const Case& c : cases) {
        const auto shortcut = ShortcutBridge::deserialize(json(c.stored));
        ASSERT_TRUE(shortcut) << c.stored;
        EXPECT_EQ(shortcut->keyCode, c.keyCode) << c.stored;
        EXPECT_EQ(shortcut->modifierFlags, c.flags) << c.stored;
        EXPECT_FALSE(shortcut->characters) << c.stored;
    }
}

} // namespace
