#pragma once

#include <QList>
#include <QString>

#include <optional>

// One of the 32 languages the AI actions translate into.
class TranslationLanguage {
public:
    // Every language, in the order of the catalogue's translation entries, English first.
    static const QList<TranslationLanguage>& all();
    // The language whose code is exactly `code` (case-sensitive), if any.
    static std::optional<TranslationLanguage> fromCode(const QString& code);
    // The language used wherever none is found.
    static TranslationLanguage english();

    QString code() const { return m_code; }               // two letters, lower case ("fr")
    QString englishName() const { return m_englishName; } // "French"

    bool operator==(const TranslationLanguage&) const = default;

private:
    TranslationLanguage(const char* code, const char* englishName);

    QString m_code;
    QString m_englishName;
};

// A language's English name looked up in the string tables.
QString localizedLanguageName(const QString& englishName);
