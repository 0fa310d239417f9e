/*
 * Declares each typed setting as a SettingKey that pairs its stored name with its default, and
 * declares plain string names for settings handled untyped. Inline constants give one shared
 * object per key across translation units.
 */
#pragma once

#include "shared/SettingKey.h"
#include "shared/Shortcut.h"

// The typed settings, declared once. Stored names are the names in the settings file.
namespace Keys {

// The {selected.text} placeholder is kept literally in the default; nothing here substitutes it.
inline const SettingKey<QString> SearchURL{
    QStringLiteral("SearchURL"), QStringLiteral("https://duckduckgo.com/?q={selected.text}&iax=images&ia=images")};
inline const SettingKey<bool> showOnSelection{QStringLiteral("showOnSelection"), true};
// Stored as a dictionary through SettingBridge<Shortcut>, with ctrlAltSpace as the fallback when
// nothing valid is stored.
inline const SettingKey<Shortcut> showPopupShortcut{QStringLiteral("showPopupShortcut"), Shortcut::ctrlAltSpace()};
inline const SettingKey<bool> hasCompletedOnboarding{QStringLiteral("hasCompletedOnboarding"), false};
inline const SettingKey<bool> launchAtLogin{QStringLiteral("launchAtLogin"), false};
// The default is an empty string, so get gives empty text until a key is set.
inline const SettingKey<QString> OpenAIAPIKey{QStringLiteral("OpenAIAPIKey"), QString()};
inline const SettingKey<QString> OpenAIAPIHost{QStringLiteral("OpenAIAPIHost"), QStringLiteral("api.openai.com")};
inline const SettingKey<QString> OpenAITranslationModel{QStringLiteral("OpenAITranslationModel"),
                                                        QStringLiteral("gpt-4o")};
inline const SettingKey<QString> OpenAIVoice{QStringLiteral("OpenAIVoice"), QStringLiteral("shimmer")};
inline const SettingKey<double> OpenAITTSSpeed{QStringLiteral("OpenAITTSSpeed"), 1.0};

} // namespace Keys

// Plain settings, read and written by name.
namespace PlainSettings {
// These have no typed key: callers use value, setValue or stringList and decide the value's kind
// themselves.
inline const QString ExcludedApps = QStringLiteral("ExcludedApps");
inline const QString pinnedActions = QStringLiteral("pinnedActions");
inline const QString actionOrder = QStringLiteral("actionOrder");
inline const QString ChatWindowPosition = QStringLiteral("ChatWindowPosition");
} // namespace PlainSettings
