#pragma once

#include "ai/network/OpenAIConfiguration.h"

#include <QNetworkAccessManager>

#include <memory>

struct ChatQuery;
class QJsonObject;
class QNetworkReply;

// The chat-completions client: a configuration and its own connections. Serves the thread of its
// first request only; every call returns at once and the answer arrives through the reply.
class OpenAIClient {
public:
    explicit OpenAIClient(OpenAIConfiguration configuration);

    const OpenAIConfiguration& configuration() const { return m_configuration; }

    // Sends `query` to "/v1/chat/completions" asking for a streamed answer; the caller owns the reply
    // and checks its redirects (followRedirectsWithinOrigin). Nothing is sent, and no reply made, when
    // there is no key or the host does not form an address.
    QNetworkReply* startChatStream(const ChatQuery& query);

    // Asks "/v1/images/generations" for one picture of `prompt` drawn by `model`; as above.
    QNetworkReply* startImageGeneration(const QString& prompt, const QString& model);

private:
    QNetworkReply* post(const QString& path, const QJsonObject& body);

    OpenAIConfiguration m_configuration;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
