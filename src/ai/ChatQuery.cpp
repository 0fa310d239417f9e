#include "ai/ChatQuery.h"

#include <QJsonArray>

QJsonObject ChatQuery::toJson(bool stream) const
{
    QJsonArray messageArray;
    for (const ChatQueryMessage& message : messages)
        messageArray.append(QJsonObject{{QStringLiteral("role"), message.role}, {QStringLiteral("content"), message.content}});
    QJsonObject body{{QStringLiteral("model"), model}, {QStringLiteral("messages"), messageArray}};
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
