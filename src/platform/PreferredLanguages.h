#pragma once

#include <QStringList>

// The user's preferred languages, most preferred first, as locale identifiers ("fr-FR", "zh-Hant-TW").
class PreferredLanguages {
public:
    virtual ~PreferredLanguages() = default;
    virtual QStringList languages() const = 0;

    // The desktop's own list (on Linux from LANGUAGE, LC_ALL, LC_MESSAGES and LANG).
    static const PreferredLanguages& system();
};
