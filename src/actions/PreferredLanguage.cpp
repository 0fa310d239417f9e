#include "actions/PreferredLanguage.h"

#include <algorithm>

namespace {

// The language part of a locale identifier ("zh" of "zh-Hant-TW", "pt" of "pt_BR.UTF-8"), or nothing
// when it names no language ("C", "", garbage).
std::optional<QString> languageCode(const QString& identifier)
{
    const auto separator = std::find_if(identifier.begin(), identifier.end(),
                                        [](QChar c) { return c == u'-' || c == u'_' || c == u'.' || c == u'@'; });
    const QString code = QStringView(identifier.begin(), separator).toString().toLower();
    if (code.isEmpty() || QLocale::codeToLanguage(code) == QLocale::AnyLanguage)
        return std::nullopt;
    return code;
}

} // namespace

TranslationLanguage preferredTranslationLanguage(const PreferredLanguages& languages)
{
    const QStringList list = languages.languages();
    const QString code = languageCode(list.value(0)).value_or(QStringLiteral("en"));
    // Codes are compared as the languages Qt takes them for: a legacy code ("iw", "in") finds the
    // language the table lists under its present code, and "no" and "nb" both name Norwegian.
    const QLocale::Language language = QLocale::codeToLanguage(code);
    for (const TranslationLanguage& candidate : TranslationLanguage::all())
        if (QLocale::codeToLanguage(candidate.code()) == language)
            return candidate;
    return TranslationLanguage::english();
}

QString preferredLanguageName(const PreferredLanguages& languages, const QLocale& current)
{
    const QStringList list = languages.languages();
    const std::optional<QString> code = list.isEmpty() ? std::nullopt : languageCode(list.first());
    if (!code)
        return QStringLiteral("English");
    const QLocale::Language language = QLocale::codeToLanguage(*code);
    // Qt names a language in its own tongue or in English only; its own-tongue name of English is
    // "American English", so English keeps its plain name.
    if (language == current.language() && language != QLocale::English)
        return QLocale(language).nativeLanguageName();
    return QLocale::languageToString(language);
}
