/*
 * Holds a service configuration and its own network manager, and posts chat queries as compact
 * JSON to the configuration's chat-completions address.
 */
#include "ai/OpenAIClient.h"

#include "ai/ChatQuery.h"

#include <QJsonDocument>
#include <QNetworkReply>

OpenAIClient::OpenAIClient(OpenAIConfiguration configuration)
    : m_configuration(std::move(configuration))
{
}

QNetworkReply* OpenAIClient::startChatStream(const ChatQuery& query)
{
    const QNetworkRequest request = m_configuration.jsonRequest(QStringLiteral("/v1/chat/completions"));
    if (!request.url().isValid())
        return nullptr;
    // toJson(true) adds "stream": true to the body.
    return m_network.post(request, QJsonDocument(query.toJson(true)).toJson(QJsonDocument::Compact));
}
