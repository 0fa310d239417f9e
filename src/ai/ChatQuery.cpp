/*
 * Builds the JSON body of a chat request. Each message becomes an object with role and content,
 * and gains its tool calls and the id of the call it answers only when those are set. The body
 * gains the tools and the stream flag only when asked for.
 */
#include "ai/ChatQuery.h"

#include <QJsonArray>

namespace {

QJsonObject messageJson(const ChatQueryMessage& message)
{
    QJsonObject json{{QStringLiteral("role"), message.role}, {QStringLiteral("content"), message.content}};
    // An empty list is left out: the service refuses an empty "tool_calls".
    if (!message.toolCalls.isEmpty()) {
        QJsonArray calls;
        for (const ChatToolCall& call : message.toolCalls) {
            // ChatToolCall holds no type, so every call is written as a "function" call. Its
            // arguments stay the JSON text as it was received.
            calls.append(QJsonObject{
                {QStringLiteral("id"), call.id},
                {QStringLiteral("type"), QStringLiteral("function")},
                {QStringLiteral("function"),
                 QJsonObject{{QStringLiteral("name"), call.name}, {QStringLiteral("arguments"), call.arguments}}}});
        }
        json.insert(QStringLiteral("tool_calls"), calls);
    }
    if (!message.toolCallId.isEmpty())
        json.insert(QStringLiteral("tool_call_id"), message.toolCallId);
    return json;
}

} // namespace

QJsonObject ChatQuery::toJson(bool stream) const
{
    QJsonArray messageArray;
    for (const ChatQueryMessage& message : messages)
        messageArray.append(messageJson(message));
    QJsonObject body{{QStringLiteral("model"), model}, {QStringLiteral("messages"), messageArray}};
    // An unset list writes no "tools" member, while a set but empty list writes an empty array.
    if (tools) {
        QJsonArray toolArray;
        for (const ChatTool& tool : *tools)
            toolArray.append(tool.toJson());
        body.insert(QStringLiteral("tools"), toolArray);
    }
    if (stream)
        body.insert(QStringLiteral("stream"), true);
    return body;
}
