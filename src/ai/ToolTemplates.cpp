/*
 * Renders mustache templates from Qt data. toData converts a QVariant tree into the engine's data
 * recursively, and renderTemplate runs the engine with escaping off and logs failures.
 * renderToolTemplate builds its context from tool arguments parsed as JSON plus a "system" map;
 * renderActionTemplate builds it from the selected text and, when given, the options.
 */
#include "ai/ToolTemplates.h"

#include "actions/PreferredLanguage.h"
#include "platform/Log.h"

#include <QJsonDocument>
#include <QStringEncoder>

#include <kainjow/mustache.hpp>

namespace {

using Data = kainjow::mustache::data;

Data toData(const QVariant& value)
{
    switch (value.typeId()) {
    // Map keys become std::string member names; each value is converted recursively, so nested
    // objects keep their shape.
    case QMetaType::QVariantMap: {
        Data object(Data::type::object);
        const QVariantMap map = value.toMap();
        for (auto member = map.cbegin(); member != map.cend(); ++member)
            object.set(member.key().toStdString(), toData(member.value()));
        return object;
    }
    case QMetaType::QVariantList:
    // String lists go through toList, so each element is converted like any other variant.
    case QMetaType::QStringList: {
        Data list(Data::type::list);
        for (const QVariant& element : value.toList())
            list.push_back(toData(element));
        return list;
    }
    case QMetaType::Bool:
        return Data(value.toBool());
    // Invalid and null values become false, so a section on them is not taken and a variable on
    // them renders as nothing, a JSON null argument included.
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return Data(false);
    default:
        // Numbers and every other type render as their string form, for example 3.5 as "3.5".
        return Data(value.toString().toStdString());
    }
}

} // namespace

std::optional<QJsonObject> parseToolArguments(const QString& arguments)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(arguments);
    if (encoder.hasError()) {
        logLine(QStringLiteral("Failed to convert string to data."));
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // A valid array or scalar is refused too: only an object can serve as the template's context.
    if (!document.isObject()) {
        logLine(QStringLiteral("Failed to decode JSON."));
        return std::nullopt;
    }
    return document.object();
}

QString renderTemplate(const QString& templateText, const QVariantMap& context)
{
    kainjow::mustache::mustache engine(templateText.toStdString());
    // The identity escape puts values in verbatim, so "<b>" stays "<b>" rather than becoming an
    // entity.
    engine.set_custom_escape([](const std::string& text) { return text; });
    std::string rendered;
    // Rendering is tried only on a template that parsed, and validity is asked again afterwards,
    // so a fault in either step gives one log line and the empty text.
    if (engine.is_valid())
        rendered = engine.render(toData(context));
    if (!engine.is_valid()) {
        logLine(QStringLiteral("Failed to render template: ") + QString::fromStdString(engine.error_message()));
        return QString();
    }
    return QString::fromStdString(rendered);
}

QString renderToolTemplate(const QString& templateText, const QString& arguments, const PreferredLanguages& languages)
{
    const std::optional<QJsonObject> parsed = parseToolArguments(arguments);
    if (!parsed)
        return QString();
    QVariantMap context = parsed->toVariantMap();
    const QString language = preferredLanguageName(languages);
    // Inserted after the arguments, so an argument named "system" is replaced by this map.
    context.insert(QStringLiteral("system"), QVariantMap{{QStringLiteral("language"), language}});
    logLine(QStringLiteral("language ") + language);
    return renderTemplate(templateText, context);
}

QString renderActionTemplate(const QString& templateText, const ChatContext& context,
                             const std::optional<PromptOptions>& options)
{
    QVariantMap variables;
    if (options) {
        QVariantMap optionValues;
        // The options are copied into a QVariantMap so that toData sees a map and each option key
        // becomes a name under "options".
        for (auto option = options->cbegin(); option != options->cend(); ++option)
            optionValues.insert(option.key(), option.value());
        variables.insert(QStringLiteral("options"), optionValues);
    }
    variables.insert(QStringLiteral("selected"),
                     QVariantMap{{QStringLiteral("text"), context.text},
                                 {QStringLiteral("webPageURL"), context.webPageURL},
                                 {QStringLiteral("bundleID"), context.bundleID}});
    return renderTemplate(templateText, variables);
}
