/*
 * Converts a Shortcut to and from its stored JSON dictionary and builds the default shortcut.
 * Reading is lenient: a bad key code becomes KeyCode::None, bad flags become 0, and a character
 * entry that is not a string is dropped, so any object yields some shortcut.
 */
#include "shared/Shortcut.h"

#include "platform/KeyboardVocabulary.h"

namespace {
const QString kKeyCode = QStringLiteral("keyCode");
const QString kModifierFlags = QStringLiteral("modifierFlags");
const QString kCharacters = QStringLiteral("characters");
const QString kCharactersIgnoringModifiers = QStringLiteral("charactersIgnoringModifiers");

// A missing entry or one of another kind gives nothing rather than an empty string.
std::optional<QString> textEntry(const QJsonObject& dictionary, const QString& name)
{
    const QJsonValue entry = dictionary.value(name);
    if (!entry.isString())
        return std::nullopt;
    return entry.toString();
}
} // namespace

Shortcut Shortcut::ctrlAltSpace()
{
    Shortcut shortcut;
    shortcut.keyCode = KeyCode::Space;
    shortcut.modifierFlags = ModifierFlag::Command | ModifierFlag::Option;
    return shortcut;
}

std::optional<QJsonObject> ShortcutBridge::serialize(const std::optional<Shortcut>& shortcut)
{
    if (!shortcut)
        return std::nullopt;
    QJsonObject dictionary;
    dictionary.insert(kKeyCode, shortcut->keyCode);
    dictionary.insert(kModifierFlags, static_cast<qint64>(shortcut->modifierFlags));
    if (shortcut->characters)
        dictionary.insert(kCharacters, *shortcut->characters);
    if (shortcut->charactersIgnoringModifiers)
        dictionary.insert(kCharactersIgnoringModifiers, *shortcut->charactersIgnoringModifiers);
    return dictionary;
}

std::optional<Shortcut> ShortcutBridge::deserialize(const std::optional<QJsonValue>& stored)
{
    if (!stored || !stored->isObject())
        return std::nullopt;
    const QJsonObject dictionary = stored->toObject();
    Shortcut shortcut;

    const QJsonValue keyCode = dictionary.value(kKeyCode);
    const double code = keyCode.toDouble(-1);
    // A key code outside the 16-bit range is no key rather than a wrapped-around one.
    shortcut.keyCode = keyCode.isDouble() && code >= 0 && code <= KeyCode::None && code == static_cast<uint16_t>(code)
        ? static_cast<uint16_t>(code)
        : KeyCode::None;

    const QJsonValue flags = dictionary.value(kModifierFlags);
    // Negative or non-numeric flags give 0, and a fractional number also gives 0 through
    // toInteger's default.
    shortcut.modifierFlags = flags.isDouble() && flags.toDouble() >= 0 ? static_cast<uint64_t>(flags.toInteger()) : 0;

    shortcut.characters = textEntry(dictionary, kCharacters);
    shortcut.charactersIgnoringModifiers = textEntry(dictionary, kCharactersIgnoringModifiers);
    return shortcut;
}
