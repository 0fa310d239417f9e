#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// The description of one action: what the bar, the overflow list and the settings page show of it,
// and its identifier, the key of the pinned and ordered lists.
struct GenericAction {
    QString title;
    QString icon;  // an icon string ("symbol:…", "text:…", …)
    QString after; // empty for every built-in action; nothing reads it
    QString identifier;
    bool shouldBeDisplayed = false; // nothing reads it
    std::optional<QString> regex;
    std::optional<QString> description;

    // From a JSON object with the fields' names as keys; nothing when a required key is missing or any
    // value has the wrong type. Other keys are ignored.
    static std::optional<GenericAction> decode(const QJsonValue& json);

    bool operator==(const GenericAction&) const = default;
};
