#pragma once

#include <QString>
#include <QUuid>

enum class MessageRole { user, assistant };

// One turn of an answer pop-up's conversation: a follow-up question, or an answer as Markdown.
struct ChatMessage {
    QUuid id;
    MessageRole role;
    QString content;

    static ChatMessage make(MessageRole role, const QString& content) { return {QUuid::createUuid(), role, content}; }
    bool operator==(const ChatMessage&) const = default;
};
