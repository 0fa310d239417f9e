#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// One plug-in tool offered to the service.
struct FunctionDefinition {
    QString name;
    QString description;
    QString parameters; // the parameter schema as JSON text
    std::optional<QStringList> command = {};
    std::optional<QString> workdir = {};
    std::optional<bool> showResult = {};
    std::optional<QString> template_ = {};

    // Reads the JSON form: "name", "description" and "parameters" (the schema as JSON text) are
    // required; "command", "workdir", "showResult" and "template" are optional, null counting as
    // missing. A member of the wrong type makes the whole object unreadable; other members are ignored.
    static std::optional<FunctionDefinition> decode(const QJsonValue& json);
    // The JSON form, members in field order; an absent field writes no member.
    QByteArray toJson() const;
    bool operator==(const FunctionDefinition&) const = default;
};

// A function tool as the service receives it.
struct ChatTool {
    QString name;
    QString description;
    QJsonObject parameters;

    QJsonObject toJson() const;
};

// The image tool, always first in a query that has tools.
const ChatTool& imageToolDefinition();

// The tool form of `definition`; nothing when its parameters are not a JSON schema object.
std::optional<ChatTool> makeChatTool(const FunctionDefinition& definition);
