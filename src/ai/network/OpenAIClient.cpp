/*
 * Each call builds a JSON POST from the configuration and wraps it in a new ServiceReply that the
 * caller owns. Both public calls go through post, which makes no reply without a key or a valid
 * address.
 */
#include "ai/network/OpenAIClient.h"

#include "ai/ChatQuery.h"
#include "ai/network/ServiceReply.h"

#include <QJsonObject>

OpenAIClient::OpenAIClient(OpenAIConfiguration configuration)
    : m_configuration(std::move(configuration))
{
}

ServiceReply* OpenAIClient::startChatStream(const ChatQuery& query)
{
    return post(QStringLiteral("/v1/chat/completions"), query.toJson(true));
}

ServiceReply* OpenAIClient::startImageGeneration(const QString& prompt, const QString& model)
{
    return post(QStringLiteral("/v1/images/generations"),
                QJsonObject{{QStringLiteral("prompt"), prompt}, {QStringLiteral("model"), model}});
}

ServiceReply* OpenAIClient::post(const QString& path, const QJsonObject& body)
{
    // Without a key the service can only refuse, and the user's text would have left for nothing.
    if (m_configuration.token.isEmpty() || !m_configuration.url(path).isValid())
        return nullptr;
    // ServiceReply defers its start to the event loop, so this returns before anything is sent.
    return new ServiceReply(m_configuration.jsonRequest(path, body));
}
