/*
 * Decodes one action description field by field through ObjectReader; once a field fails, the
 * later ones are not read and finish gives nothing.
 */
#include "actions/GenericAction.h"

#include "actions/JsonDecoding.h"

std::optional<GenericAction> GenericAction::decode(const QJsonValue& json)
{
    using namespace JsonDecoding;
    ObjectReader reader(json);
    GenericAction action;
    action.title = reader.required(QStringLiteral("title"), text);
    action.icon = reader.required(QStringLiteral("icon"), text);
    action.after = reader.required(QStringLiteral("after"), text);
    action.identifier = reader.required(QStringLiteral("identifier"), text);
    // The value must be a JSON Boolean, so a number or a text here fails the whole decoding.
    action.shouldBeDisplayed = reader.required(QStringLiteral("shouldBeDisplayed"), boolean);
    // Regex and description may be absent or null; if either is present with another type, the
    // decoding fails.
    action.regex = reader.optional(QStringLiteral("regex"), text);
    action.description = reader.optional(QStringLiteral("description"), text);
    return reader.finish(std::move(action));
}
