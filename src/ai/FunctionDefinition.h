#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// One plug-in tool offered to the service.
struct FunctionDefinition {
    QString name;
    QString description;
    QString parameters; // the parameter schema as JSON text
    std::optional<QStringList> command;
    std::optional<QString> workdir;
    std::optional<bool> showResult;
    std::optional<QString> template_;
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
