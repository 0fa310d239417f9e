/*
 * Holds the fixed table of translation languages and builds the shared list of TranslationLanguage
 * values from it. all() turns the table into a list once, on first use; fromCode and english()
 * search or index that list. Names are stored in English and translated only when shown, through
 * localizedLanguageName, under the same context and comment the table marks for lupdate.
 */
#include "actions/TranslationLanguage.h"

#include <QCoreApplication>

namespace {
// Language names are translated with this comment; QT_TRANSLATE_NOOP3 lets lupdate find them.
struct LanguageRow {
    // Two lower-case letters, compared exactly by fromCode.
    const char* code;
    // QT_TRANSLATE_NOOP3 expands to a braced pair of source text and comment, so the name is kept
    // as this two-field struct.
    struct {
        const char* source;
        const char* comment;
    } name;
};

// The row order is the order of all() and of the catalogue's translation entries; English must
// stay first because english() returns the first entry.
const LanguageRow rows[] = {
    {"en", QT_TRANSLATE_NOOP3("TranslationLanguage", "English", "Language")},
    {"fr", QT_TRANSLATE_NOOP3("TranslationLanguage", "French", "Language")},
    {"es", QT_TRANSLATE_NOOP3("TranslationLanguage", "Spanish", "Language")},
    {"de", QT_TRANSLATE_NOOP3("TranslationLanguage", "German", "Language")},
    {"it", QT_TRANSLATE_NOOP3("TranslationLanguage", "Italian", "Language")},
    {"pt", QT_TRANSLATE_NOOP3("TranslationLanguage", "Portuguese", "Language")},
    {"nl", QT_TRANSLATE_NOOP3("TranslationLanguage", "Dutch", "Language")},
    {"ru", QT_TRANSLATE_NOOP3("TranslationLanguage", "Russian", "Language")},
    {"zh", QT_TRANSLATE_NOOP3("TranslationLanguage", "Chinese", "Language")},
    {"ja", QT_TRANSLATE_NOOP3("TranslationLanguage", "Japanese", "Language")},
    {"ko", QT_TRANSLATE_NOOP3("TranslationLanguage", "Korean", "Language")},
    {"ar", QT_TRANSLATE_NOOP3("TranslationLanguage", "Arabic", "Language")},
    {"hi", QT_TRANSLATE_NOOP3("TranslationLanguage", "Hindi", "Language")},
    {"bn", QT_TRANSLATE_NOOP3("TranslationLanguage", "Bengali", "Language")},
    {"tr", QT_TRANSLATE_NOOP3("TranslationLanguage", "Turkish", "Language")},
    {"pl", QT_TRANSLATE_NOOP3("TranslationLanguage", "Polish", "Language")},
    {"ro", QT_TRANSLATE_NOOP3("TranslationLanguage", "Romanian", "Language")},
    {"el", QT_TRANSLATE_NOOP3("TranslationLanguage", "Greek", "Language")},
    {"he", QT_TRANSLATE_NOOP3("TranslationLanguage", "Hebrew", "Language")},
    {"sv", QT_TRANSLATE_NOOP3("TranslationLanguage", "Swedish", "Language")},
    {"no", QT_TRANSLATE_NOOP3("TranslationLanguage", "Norwegian", "Language")},
    {"da", QT_TRANSLATE_NOOP3("TranslationLanguage", "Danish", "Language")},
    {"fi", QT_TRANSLATE_NOOP3("TranslationLanguage", "Finnish", "Language")},
    {"hu", QT_TRANSLATE_NOOP3("TranslationLanguage", "Hungarian", "Language")},
    {"cs", QT_TRANSLATE_NOOP3("TranslationLanguage", "Czech", "Language")},
    {"sk", QT_TRANSLATE_NOOP3("TranslationLanguage", "Slovak", "Language")},
    {"uk", QT_TRANSLATE_NOOP3("TranslationLanguage", "Ukrainian", "Language")},
    {"th", QT_TRANSLATE_NOOP3("TranslationLanguage", "Thai", "Language")},
    {"vi", QT_TRANSLATE_NOOP3("TranslationLanguage", "Vietnamese", "Language")},
    {"ms", QT_TRANSLATE_NOOP3("TranslationLanguage", "Malay", "Language")},
    {"id", QT_TRANSLATE_NOOP3("TranslationLanguage", "Indonesian", "Language")},
    {"fa", QT_TRANSLATE_NOOP3("TranslationLanguage", "Persian", "Language")},
};
} // namespace

// Codes and names in the table are plain ASCII, so reading them as Latin-1 keeps every character.
TranslationLanguage::TranslationLanguage(const char* code, const char* englishName)
    : m_code(QString::fromLatin1(code))
    , m_englishName(QString::fromLatin1(englishName))
{
}

const QList<TranslationLanguage>& TranslationLanguage::all()
{
    // A function-local static, built on first call and then shared; the lambda runs only once.
    static const QList<TranslationLanguage> languages = [] {
        QList<TranslationLanguage> list;
        for (const LanguageRow& row : rows)
            list.append(TranslationLanguage(row.code, row.name.source));
        return list;
    }();
    return languages;
}

// A linear scan of the 32 entries; "FR" or "fr-FR" finds nothing.
std::optional<TranslationLanguage> TranslationLanguage::fromCode(const QString& code)
{
    for (const TranslationLanguage& language : all()) {
        if (language.m_code == code)
            return language;
    }
    return std::nullopt;
}

TranslationLanguage TranslationLanguage::english()
{
    // English is the table's first row, so this is the list's first element.
    return all().constFirst();
}

// Translates a name from the English form stored in each language.
QString localizedLanguageName(const QString& englishName)
{
    // Context and comment must match the table's "TranslationLanguage" and "Language", or the
    // lookup misses; with no translation Qt returns the English name unchanged.
    return QCoreApplication::translate("TranslationLanguage", englishName.toUtf8().constData(), "Language");
}
