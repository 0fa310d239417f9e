#pragma once

#include "shared/SettingsStore.h"

#include <QByteArray>
#include <QString>

// The key of every request to the AI service: the setting "OpenAIAPIKey" when it is not empty (read
// on every call), otherwise the built-in key. No key is built in unless the build provides one.
QString resolveAPIKey(const SettingsStore& settings);

// What the user reads when no key is set: where to set one.
QString missingKeyMessage(const QString& settingsFile);

// The built-in key is kept in two build values and exists whole only at run time: "OpenAiKey" holds
// the Base64 text of the masked key without its last two characters, which the program holds;
// "AppAlternativeName" is the mask, combined byte by byte (exclusive or, repeated).
QByteArray builtInAPIKey(const QString& encoded, const QByteArray& mask);
QByteArray builtInAPIKey(const QString& encoded);
