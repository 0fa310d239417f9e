#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QStringList>

#include <optional>

// A user configuration of action lists: a default list, and lists for one application or one
// address. Only the JSON form exists: nothing reads, writes or applies a configuration yet. Every key
// is required when reading, and one bad condition fails the whole configuration.

struct AppCondition {
    QString bundleID;
    QStringList actions;

    static std::optional<AppCondition> decode(const QJsonValue& json);
    QByteArray toJson() const;
    bool operator==(const AppCondition&) const = default;
};

struct URLCondition {
    QString url;
    QStringList actions;

    static std::optional<URLCondition> decode(const QJsonValue& json);
    QByteArray toJson() const;
    bool operator==(const URLCondition&) const = default;
};

struct UserConfiguration {
    QStringList defaultActions;
    QList<AppCondition> appConditions;
    QList<URLCondition> urlConditions;

    static std::optional<UserConfiguration> decode(const QJsonValue& json);
    // Every key, in field order; empty lists as empty arrays.
    QByteArray toJson() const;
    bool operator==(const UserConfiguration&) const = default;
};
