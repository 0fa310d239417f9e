#include "ai/FunctionDefinition.h"

#include <QJsonDocument>

namespace {

// The schema keys the service is given; any other key of a plug-in's schema is dropped.
const QStringList kSchemaKeys = {
    QStringLiteral("type"), QStringLiteral("properties"), QStringLiteral("required"), QStringLiteral("pattern"),
    QStringLiteral("const"), QStringLiteral("enum"), QStringLiteral("multipleOf"), QStringLiteral("minimum"),
    QStringLiteral("maximum")};
const QStringList kPropertyKeys = {
    QStringLiteral("type"), QStringLiteral("description"), QStringLiteral("format"), QStringLiteral("items"),
    QStringLiteral("required"), QStringLiteral("pattern"), QStringLiteral("const"), QStringLiteral("enum"),
    QStringLiteral("multipleOf"), QStringLiteral("minimum"), QStringLiteral("maximum"), QStringLiteral("minItems"),
    QStringLiteral("maxItems"), QStringLiteral("uniqueItems")};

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

QJsonObject ChatTool::toJson() const
{
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("function")},
        {QStringLiteral("function"),
         QJsonObject{{QStringLiteral("name"), name},
                     {QStringLiteral("description"), description},
                     {QStringLiteral("parameters"), parameters}}}};
}

const ChatTool& imageToolDefinition()
{
    static const ChatTool tool{
        QStringLiteral("Dall-E-3"),
        QStringLiteral("When user asks for a picture, create a prompt that dalle can use to generate the image. The "
                       "prompt must be in English. Translate to English if needed. The url of the image will be "
                       "returned."),
        QJsonObject{
            {QStringLiteral("type"), QStringLiteral("object")},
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
    if (!document.isObject())
        return std::nullopt;
    QJsonObject schema = keepOnly(document.object(), kSchemaKeys);
    if (schema.value(QStringLiteral("properties")).isObject()) {
        const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
        QJsonObject keptProperties;
        for (auto property = properties.begin(); property != properties.end(); ++property)
            keptProperties.insert(property.key(), keepOnly(property.value().toObject(), kPropertyKeys));
        schema.insert(QStringLiteral("properties"), keptProperties);
    }
    return ChatTool{definition.name, definition.description, schema};
}
