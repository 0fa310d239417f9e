#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The records of a plug-in manifest. They are only decoded: nothing searches for, loads or writes a
// plug-in, and the built-in catalogue needs none of them.

enum class OptionType { string, boolean, multiple, secret };

// Exactly "string", "boolean", "multiple" or "secret".
std::optional<OptionType> decodeOptionType(const QJsonValue& json);

// One user option of a plug-in; its value fills "{selected.options.<identifier>}".
struct Option {
    QString identifier;
    OptionType type = OptionType::string;
    std::optional<QString> description;
    std::optional<QString> defaultVal;
    std::optional<QStringList> values;

    static std::optional<Option> decode(const QJsonValue& json);
    bool operator==(const Option&) const = default;
};

struct SupportedApp {
    QString bundleID;

    static std::optional<SupportedApp> decode(const QJsonValue& json);
    bool operator==(const SupportedApp&) const = default;
};

// The applications and addresses for which an action applies.
struct Supported {
    std::optional<QList<SupportedApp>> apps;
    std::optional<QStringList> urls;

    static std::optional<Supported> decode(const QJsonValue& json);
    bool operator==(const Supported&) const = default;
};

// A plug-in's manifest. `enabled` and `pluginDir` are never read from JSON.
struct PluginInfo {
    QString icon;
    QString name;
    std::optional<QString> version;
    std::optional<QString> minQuillmothAIVersion;
    std::optional<QString> description;
    QList<Option> options;
    bool enabled = true;
    QString pluginDir;

    // One bad option fails the whole manifest.
    static std::optional<PluginInfo> decode(const QJsonValue& json);
    bool operator==(const PluginInfo&) const = default;
};
