/*
 * Reads and writes the JSON form of a user configuration and its two kinds of condition. Each
 * decode fills a fresh value through an ObjectReader, reading every key as required, and finish
 * returns the filled value or nothing. Each toJson builds its object with ObjectWriter. Lists of
 * conditions are encoded by arrayOf, which encodes each record with its own toJson and joins them
 * into an array. That array is added already encoded through addRaw.
 */
#include "userconfig/UserConfiguration.h"

#include "actions/JsonDecoding.h"
#include "actions/JsonEncoding.h"

#include <QJsonArray>

using namespace JsonDecoding;

namespace {

// Keeps the order of the records; an empty list encodes as an empty array.
template <typename Record>
QByteArray arrayOf(const QList<Record>& records)
{
    QList<QByteArray> elements;
    for (const Record& record : records)
        elements.append(record.toJson());
    return JsonEncoding::array(elements);
}

} // namespace

std::optional<AppCondition> AppCondition::decode(const QJsonValue& json)
{
    ObjectReader reader(json);
    AppCondition condition;
    condition.bundleID = reader.required(QStringLiteral("bundleID"), text);
    // Each element of the actions list is decoded as text.
    condition.actions = reader.required(QStringLiteral("actions"), listOf(text));
    return reader.finish(std::move(condition));
}

QByteArray AppCondition::toJson() const
{
    return JsonEncoding::ObjectWriter()
        .add(QStringLiteral("bundleID"), bundleID)
        .add(QStringLiteral("actions"), QJsonArray::fromStringList(actions))
        .finish();
}

std::optional<URLCondition> URLCondition::decode(const QJsonValue& json)
{
    ObjectReader reader(json);
    URLCondition condition;
    condition.url = reader.required(QStringLiteral("url"), text);
    condition.actions = reader.required(QStringLiteral("actions"), listOf(text));
    return reader.finish(std::move(condition));
}

QByteArray URLCondition::toJson() const
{
    return JsonEncoding::ObjectWriter()
        .add(QStringLiteral("url"), url)
        .add(QStringLiteral("actions"), QJsonArray::fromStringList(actions))
        .finish();
}

std::optional<UserConfiguration> UserConfiguration::decode(const QJsonValue& json)
{
    ObjectReader reader(json);
    UserConfiguration configuration;
    configuration.defaultActions = reader.required(QStringLiteral("defaultActions"), listOf(text));
    // Each condition is decoded with its own decode.
    configuration.appConditions = reader.required(QStringLiteral("appConditions"), listOf(AppCondition::decode));
    configuration.urlConditions = reader.required(QStringLiteral("urlConditions"), listOf(URLCondition::decode));
    return reader.finish(std::move(configuration));
}

QByteArray UserConfiguration::toJson() const
{
    return JsonEncoding::ObjectWriter()
        .add(QStringLiteral("defaultActions"), QJsonArray::fromStringList(defaultActions))
        .addRaw(QStringLiteral("appConditions"), arrayOf(appConditions))
        .addRaw(QStringLiteral("urlConditions"), arrayOf(urlConditions))
        .finish();
}
