/*
 * Reads and writes plug-in tool definitions and turns them into the tools of a chat request.
 * decode and toJson go between a FunctionDefinition and its JSON form through the shared reader
 * and writer. makeChatTool parses the definition's schema text and keeps only the listed keys, at
 * the top and in each property; ChatTool::toJson then wraps the result as a "function" tool.
 * imageToolDefinition gives one fixed tool, built on first use.
 */
#include "ai/FunctionDefinition.h"

#include "actions/JsonDecoding.h"
#include "actions/JsonEncoding.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The schema keys the service is given; any other key of a plug-in's schema is dropped.
const QStringList kSchemaKeys = {QStringLiteral("type"),       QStringLiteral("properties"), QStringLiteral("required"),
                                 QStringLiteral("pattern"),    QStringLiteral("const"),      QStringLiteral("enum"),
                                 QStringLiteral("multipleOf"), QStringLiteral("minimum"),    QStringLiteral("maximum")};
// Keys kept in each object under "properties". Unlike the top level, these keep descriptions,
// formats and item schemas, and anything nested in "items" is not filtered.
const QStringList kPropertyKeys = {
    QStringLiteral("type"),       QStringLiteral("description"), QStringLiteral("format"),  QStringLiteral("items"),
    QStringLiteral("required"),   QStringLiteral("pattern"),     QStringLiteral("const"),   QStringLiteral("enum"),
    QStringLiteral("multipleOf"), QStringLiteral("minimum"),     QStringLiteral("maximum"), QStringLiteral("minItems"),
    QStringLiteral("maxItems"),   QStringLiteral("uniqueItems")};

// Builds a new object holding only the listed keys that `object` has. A member whose value is null
// still counts as present and is kept.
QJsonObject keepOnly(const QJsonObject& object, const QStringList& keys)
{
    QJsonObject kept;
    for (const QString& key : keys) {
        if (object.contains(key))
            kept.insert(key, object.value(key));
    }
    return kept;
}

} // namespace

std::optional<FunctionDefinition> FunctionDefinition::decode(const QJsonValue& json)
{
    using namespace JsonDecoding;
    ObjectReader reader(json);
    FunctionDefinition definition;
    definition.name = reader.required(QStringLiteral("name"), text);
    definition.description = reader.required(QStringLiteral("description"), text);
    // The schema is read as text, not as an object; only makeChatTool parses it as JSON.
    definition.parameters = reader.required(QStringLiteral("parameters"), text);
    definition.command = reader.optional(QStringLiteral("command"), listOf(text));
    definition.workdir = reader.optional(QStringLiteral("workdir"), text);
    definition.showResult = reader.optional(QStringLiteral("showResult"), boolean);
    definition.template_ = reader.optional(QStringLiteral("template"), text);
    return reader.finish(std::move(definition));
}

QByteArray FunctionDefinition::toJson() const
{
    JsonEncoding::ObjectWriter writer;
    writer.add(QStringLiteral("name"), name)
        .add(QStringLiteral("description"), description)
        .add(QStringLiteral("parameters"), parameters);
    // Optional fields are written only when set, so an absent one writes no member rather than
    // null.
    if (command)
        writer.add(QStringLiteral("command"), QJsonArray::fromStringList(*command));
    if (workdir)
        writer.add(QStringLiteral("workdir"), *workdir);
    if (showResult)
        writer.add(QStringLiteral("showResult"), *showResult);
    if (template_)
        writer.add(QStringLiteral("template"), *template_);
    return writer.finish();
}

QJsonObject ChatTool::toJson() const
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("function")},
                       {QStringLiteral("function"),
                        QJsonObject{{QStringLiteral("name"), name},
                                    {QStringLiteral("description"), description},
                                    {QStringLiteral("parameters"), parameters}}}};
}

const ChatTool& imageToolDefinition()
{
    // A function-local static: the language builds it once, on the first call, even when calls
    // come from several threads.
    static const ChatTool tool{
        QStringLiteral("Dall-E-3"),
        QStringLiteral("When user asks for a picture, create a prompt that dalle can use to generate the image. The "
                       "prompt must be in English. Translate to English if needed. The url of the image will be "
                       "returned."),
        QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                    {QStringLiteral("properties"),
                     QJsonObject{{QStringLiteral("prompt"),
                                  QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                              {QStringLiteral("description"),
                                               QStringLiteral("the generated prompt sent to dalle3")}}}}}}};
    return tool;
}

std::optional<ChatTool> makeChatTool(const FunctionDefinition& definition)
{
    const QJsonDocument document = QJsonDocument::fromJson(definition.parameters.toUtf8());
    // Invalid JSON, or a JSON array or scalar, gives no tool.
    if (!document.isObject())
        return std::nullopt;
    QJsonObject schema = keepOnly(document.object(), kSchemaKeys);
    // "properties" is filtered only when it is an object; any other value is kept as it stands. A
    // property that is not an object becomes an empty object. Example:
    // {"type":"object","title":"x","properties":{"q":{"type":"string","default":"a"}}} gives
    // {"type":"object","properties":{"q":{"type":"string"}}}.
    if (schema.value(QStringLiteral("properties")).isObject()) {
        const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
        QJsonObject keptProperties;
        for (auto property = properties.begin(); property != properties.end(); ++property)
            keptProperties.insert(property.key(), keepOnly(property.value().toObject(), kPropertyKeys));
        schema.insert(QStringLiteral("properties"), keptProperties);
    }
    // The name and description pass through unchanged.
    return ChatTool{definition.name, definition.description, schema};
}
