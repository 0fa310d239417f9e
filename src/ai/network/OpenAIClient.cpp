#include "ai/network/OpenAIClient.h"

#include "ai/ChatQuery.h"
#include "ai/network/CertificateTrust.h"
#include "ai/network/ServiceReply.h"

#include <QJsonDocument>
#include <QJsonObject>

OpenAIClient::OpenAIClient(OpenAIConfiguration configuration)
    : m_configuration(std::move(configuration))
{
}

QNetworkReply* OpenAIClient::startChatStream(const ChatQuery& query)
{
    return post(QStringLiteral("/v1/chat/completions"), query.toJson(true));
}

QNetworkReply* OpenAIClient::startImageGeneration(const QString& prompt, const QString& model)
{
    return post(QStringLiteral("/v1/images/generations"),
                QJsonObject{{QStringLiteral("prompt"), prompt}, {QStringLiteral("model"), model}});
}

QNetworkReply* OpenAIClient::post(const QString& path, const QJsonObject& body)
{
    const QNetworkRequest request = m_configuration.jsonRequest(path);
    // Without a key the service can only refuse, and the user's text would have left for nothing.
    if (m_configuration.token.isEmpty() || !request.url().isValid())
        return nullptr;
    trustCertificatesFromEnvironmentBefore(request.url());
    return new ServiceReply(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
}
