/*
 * Holds the fixed lists behind the search-engine and voice pickers, each built once on first use
 * as a function-local static. Each entry pairs the stored value with the text the picker shows.
 * voiceRowText formats a voice for its row.
 */
#include "settings/GeneralSettingsChoices.h"

#include "shared/SettingsKeys.h"

#include <QCoreApplication>

const QList<SearchEngine>& searchEngines()
{
    // The last one is the setting's default.
    static const QList<SearchEngine> engines{
        {QStringLiteral("https://www.google.com/search?udm=2&q={selected.text}"), QStringLiteral("Google")},
        {QStringLiteral("https://www.bing.com/search?q={selected.text}"), QStringLiteral("Bing")},
        {QStringLiteral("https://www.perplexity.ai/search?q={selected.text}"), QStringLiteral("Perplexity AI")},
        {Keys::SearchURL.defaultValue, QStringLiteral("DuckDuckGo")},
    };
    // The reference is to a static that lives until the program ends, so callers may keep it.
    return engines;
}

const QList<VoiceOption>& voiceOptions()
{
    // The list order is the order in which the picker shows the voices.
    static const QList<VoiceOption> voices{
        {QStringLiteral("alloy"), QStringLiteral("neutral, balanced")},
        {QStringLiteral("ash"), QStringLiteral("confident, modern")},
        {QStringLiteral("ballad"), QStringLiteral("soft, emotional")},
        {QStringLiteral("coral"), QStringLiteral("cheerful, upbeat")},
        {QStringLiteral("echo"), QStringLiteral("calm, neutral")},
        {QStringLiteral("fable"), QStringLiteral("expressive, storytelling")},
        {QStringLiteral("onyx"), QStringLiteral("deep, authoritative")},
        {QStringLiteral("nova"), QStringLiteral("clear, professional")},
        {QStringLiteral("sage"), QStringLiteral("warm, empathetic")},
        {QStringLiteral("shimmer"), QStringLiteral("bright, energetic")},
        {QStringLiteral("verse"), QStringLiteral("expressive, versatile")},
        {QStringLiteral("marin"), QStringLiteral("smooth, natural")},
        {QStringLiteral("cedar"), QStringLiteral("grounded, mature")},
    };
    return voices;
}

QString voiceRowText(const VoiceOption& voice)
{
    // Splitting on single spaces keeps doubled spaces as empty words, which are skipped and
    // rejoined, so the spacing survives.
    QStringList words = voice.id.split(QLatin1Char(' '));
    for (QString& word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    // The pattern is translated under the page's context, so a translation may reorder or restyle
    // the name and the description.
    return QCoreApplication::translate("GeneralSettingsView", "%1 — %2")
        .arg(words.join(QLatin1Char(' ')), voice.description);
}
