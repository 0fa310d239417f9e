/*
 * Fills templates through TemplateEngine. Tool templates are filled from the call's JSON arguments
 * plus the system language. Action templates are filled from the selected text, page address,
 * bundle ID and options. A rendering error is logged and returned through `failure`, when that is
 * given, and the text is then empty.
 */
#include "chat/ToolTemplates.h"

#include "actions/PreferredLanguage.h"
#include "chat/TemplateEngine.h"
#include "platform/Log.h"

#include <QJsonDocument>
#include <QStringEncoder>

namespace {

TemplateEngine::Rendering rendered(const QString& templateText, const QVariantMap& context, QString* failure)
{
    TemplateEngine::Rendering rendering = TemplateEngine::render(templateText, context);
    if (!rendering.error.isEmpty()) {
        logWarning(QStringLiteral("Failed to render template: ") + rendering.error);
        // `failure` may be null; the error is then only logged.
        if (failure)
            *failure = rendering.error;
    }
    return rendering;
}

QVariantMap actionVariables(const ChatContext& context, const std::optional<PromptOptions>& options)
{
    QVariantMap variables;
    if (options) {
        // The options are copied into a QVariantMap because the engine looks dotted names up only
        // in QVariantMap values, so "options.tone" resolves.
        QVariantMap optionValues;
        for (auto option = options->cbegin(); option != options->cend(); ++option)
            optionValues.insert(option.key(), option.value());
        variables.insert(QStringLiteral("options"), optionValues);
    }
    // "selected" is always a map, and the engine counts any map as true, so a "selected" section
    // always renders.
    variables.insert(QStringLiteral("selected"),
                     QVariantMap{{QStringLiteral("text"), context.text},
                                 {QStringLiteral("webPageURL"), context.webPageURL},
                                 {QStringLiteral("bundleID"), context.bundleID}});
    return variables;
}

} // namespace

std::optional<QJsonObject> parseToolArguments(const QString& arguments)
{
    // hasError catches text that cannot be encoded as UTF-8, which is checked before the text is
    // parsed as JSON.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(arguments);
    if (encoder.hasError()) {
        logWarning(QStringLiteral("Failed to convert string to data."));
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Only a JSON object is accepted. An array, a bare value or broken JSON all give nothing.
    if (!document.isObject()) {
        logWarning(QStringLiteral("Failed to decode JSON."));
        return std::nullopt;
    }
    return document.object();
}

QString renderTemplate(const QString& templateText, const QVariantMap& context, QString* failure)
{
    return rendered(templateText, context, failure).text();
}

QString renderToolTemplate(const QString& templateText, const QString& arguments, const PreferredLanguages& languages,
                           QString* failure)
{
    const std::optional<QJsonObject> parsed = parseToolArguments(arguments);
    // Arguments that cannot be parsed give an empty text and leave `failure` unset, so startedText
    // reports that empty text as the start message.
    if (!parsed)
        return QString();
    QVariantMap context = parsed->toVariantMap();
    const QString language = preferredLanguageName(languages);
    // Inserted after the arguments, "system" replaces any argument of that name.
    context.insert(QStringLiteral("system"), QVariantMap{{QStringLiteral("language"), language}});
    logDebug(QStringLiteral("language ") + language);
    return renderTemplate(templateText, context, failure);
}

QString renderActionTemplate(const QString& templateText, const ChatContext& context,
                             const std::optional<PromptOptions>& options, QString* failure)
{
    return renderTemplate(templateText, actionVariables(context, options), failure);
}

QString actionPromptMessage(const QString& templateText, const ChatContext& context,
                            const std::optional<PromptOptions>& options, QString* failure)
{
    // Only the template's own text goes through fillPromptTemplate. Values from the context are
    // kept as they stand, so selected text is never filled in as a template.
    const TemplateEngine::Rendering rendering = rendered(templateText, actionVariables(context, options), failure);
    QString message;
    for (const TemplateEngine::Piece& piece : rendering.pieces)
        message += piece.isValue ? piece.text
                                 : fillPromptTemplate(piece.text, context.text, options.value_or(PromptOptions()));
    return message;
}
