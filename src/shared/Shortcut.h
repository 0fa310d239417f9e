#pragma once

#include "shared/SettingKey.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

// A recorded keyboard shortcut: a virtual key code and modifier bits (see KeyboardVocabulary.h).
struct Shortcut {
    uint16_t keyCode = 65535;
    uint64_t modifierFlags = 0;
    std::optional<QString> characters;
    std::optional<QString> charactersIgnoringModifiers;

    // Ctrl+Alt+Space (Command and Option with the space bar, no character entries): the default.
    // Desktops keep Alt+Space for the window menu, so a grab of it would be refused.
    static Shortcut ctrlAltSpace();

    bool operator==(const Shortcut&) const = default;
};

// The stored dictionary form of a shortcut.
struct ShortcutBridge {
    static std::optional<QJsonObject> serialize(const std::optional<Shortcut>& shortcut);
    // A dictionary gives a shortcut; nothing, or anything that is not a dictionary, gives none.
    static std::optional<Shortcut> deserialize(const std::optional<QJsonValue>& stored);
};

template <>
struct SettingBridge<Shortcut> {
    static QJsonValue serialize(const Shortcut& value) { return *ShortcutBridge::serialize(value); }
    static std::optional<Shortcut> deserialize(const QJsonValue& stored)
    {
        if (stored.isUndefined() || stored.isNull())
            return ShortcutBridge::deserialize(std::nullopt);
        return ShortcutBridge::deserialize(stored);
    }
};
