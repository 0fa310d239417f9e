/*
 * Decodes the action descriptions that carry fields through ObjectReader, and reads the web search
 * address from the settings each time it is asked. A missing key or a wrongly typed value leaves
 * the reader failed, and finish then gives nothing instead of the partly filled record.
 */
#include "actions/ActionClasses.h"

#include "actions/JsonDecoding.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

using namespace JsonDecoding;

QString WebSearchAction::searchURL() const
{
    return m_settings->get(Keys::SearchURL);
}

std::optional<URLAction> URLAction::decode(const QJsonValue& json)
{
    ObjectReader reader(json);
    URLAction action{reader.required(QStringLiteral("url"), text)};
    return reader.finish(std::move(action));
}

std::optional<ServiceAction> ServiceAction::decode(const QJsonValue& json)
{
    ObjectReader reader(json);
    ServiceAction action{reader.required(QStringLiteral("name"), text)};
    return reader.finish(std::move(action));
}

std::optional<KeycomboAction> KeycomboAction::decode(const QJsonValue& json)
{
    ObjectReader reader(json);
    KeycomboAction action;
    action.keycombo = reader.required(QStringLiteral("keycombo"), text);
    // A null or absent list or support value leaves its field empty rather than failing the
    // decoding.
    action.keycombos = reader.optional(QStringLiteral("keycombos"), listOf(text));
    action.supported = reader.optional(QStringLiteral("supported"), Supported::decode);
    return reader.finish(std::move(action));
}
