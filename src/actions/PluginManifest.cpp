/*
 * Decodes the JSON records of a plug-in manifest, from one option up to the whole PluginInfo. Each
 * decoder opens one ObjectReader on its JSON value, reads its fields through it with the element
 * decoders from JsonDecoding (text, listOf) or with the decoders defined here, and hands the
 * filled record to finish, whose result it returns. Nested records are decoded by passing their
 * own decode functions as element decoders.
 */
#include "actions/PluginManifest.h"

#include "actions/JsonDecoding.h"

using namespace JsonDecoding;

std::optional<OptionType> decodeOptionType(const QJsonValue& json)
{
    if (!json.isString())
        return std::nullopt;
    const QString raw = json.toString();
    // The comparisons are exact and case-sensitive: "String", " string" or a number all give none.
    if (raw == QLatin1String("string"))
        return OptionType::string;
    if (raw == QLatin1String("boolean"))
        return OptionType::boolean;
    if (raw == QLatin1String("multiple"))
        return OptionType::multiple;
    if (raw == QLatin1String("secret"))
        return OptionType::secret;
    return std::nullopt;
}

std::optional<Option> Option::decode(const QJsonValue& json)
{
    ObjectReader reader(json);
    Option option;
    option.identifier = reader.required(QStringLiteral("identifier"), text);
    // An unknown type word makes decodeOptionType return none for this required field.
    option.type = reader.required(QStringLiteral("type"), decodeOptionType);
    option.description = reader.optional(QStringLiteral("description"), text);
    option.defaultVal = reader.optional(QStringLiteral("defaultVal"), text);
    option.values = reader.optional(QStringLiteral("values"), listOf(text));
    return reader.finish(std::move(option));
}

std::optional<SupportedApp> SupportedApp::decode(const QJsonValue& json)
{
    ObjectReader reader(json);
    // The bundle identifier is the record's only field, so the record is built from it directly.
    SupportedApp app{reader.required(QStringLiteral("bundleID"), text)};
    return reader.finish(std::move(app));
}

std::optional<Supported> Supported::decode(const QJsonValue& json)
{
    ObjectReader reader(json);
    Supported supported;
    // Each element of "apps" goes through SupportedApp::decode, so every entry must be an object
    // with a text "bundleID".
    supported.apps = reader.optional(QStringLiteral("apps"), listOf(SupportedApp::decode));
    supported.urls = reader.optional(QStringLiteral("urls"), listOf(text));
    return reader.finish(std::move(supported));
}

std::optional<PluginInfo> PluginInfo::decode(const QJsonValue& json)
{
    ObjectReader reader(json);
    PluginInfo info;
    info.icon = reader.required(QStringLiteral("icon"), text);
    info.name = reader.required(QStringLiteral("name"), text);
    // These fields use ifPresent where Option uses optional; the call for each field decides how
    // its absence is read.
    info.version = reader.ifPresent(QStringLiteral("version"), text);
    info.minQuillmothAIVersion = reader.ifPresent(QStringLiteral("minQuillmothAIVersion"), text);
    info.description = reader.ifPresent(QStringLiteral("description"), text);
    // An absent "options" member becomes an empty list through value_or; enabled and pluginDir
    // keep their defaults.
    info.options = reader.ifPresent(QStringLiteral("options"), listOf(Option::decode)).value_or(QList<Option>());
    return reader.finish(std::move(info));
}
