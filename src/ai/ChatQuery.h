#pragma once

#include "ai/FunctionDefinition.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A call of a function tool that the service asked for in an assistant message.
struct ChatToolCall {
    QString id;
    QString name;
    QString arguments; // JSON text, as the service wrote it

    bool operator==(const ChatToolCall&) const = default;
};

// One message of a chat request.
struct ChatQueryMessage {
    QString role; // "developer", "user", "assistant" or "tool"
    QString content;
    QList<ChatToolCall> toolCalls = {}; // of an "assistant" message
    QString toolCallId = {};            // of a "tool" message: the call it answers
};

// The request sent to the chat-completions service; every optional field not listed stays unset.
struct ChatQuery {
    QList<ChatQueryMessage> messages;
    QString model;
    std::optional<QList<ChatTool>> tools;

    // The request body; `stream` asks the service for a streamed answer.
    QJsonObject toJson(bool stream) const;
};
