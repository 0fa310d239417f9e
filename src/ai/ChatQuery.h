#pragma once

#include "ai/FunctionDefinition.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One message of a chat request.
struct ChatQueryMessage {
    QString role; // "developer", "user", "assistant" or "tool"
    QString content;
};

// The request sent to the chat-completions service; every optional field not listed stays unset.
struct ChatQuery {
    QList<ChatQueryMessage> messages;
    QString model;
    std::optional<QList<ChatTool>> tools;

    // The request body; `stream` asks the service for a streamed answer.
    QJsonObject toJson(bool stream) const;
};
