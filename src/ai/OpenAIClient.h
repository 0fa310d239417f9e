#pragma once

#include "ai/OpenAIConfiguration.h"

#include <QNetworkAccessManager>

struct ChatQuery;
class QNetworkReply;

// The chat-completions client: a configuration and its own connections. Lives on the GUI thread;
// every call returns at once and the answer arrives through the reply.
class OpenAIClient {
public:
    explicit OpenAIClient(OpenAIConfiguration configuration);

    const OpenAIConfiguration& configuration() const { return m_configuration; }

    // Sends `query` to "/v1/chat/completions" asking for a streamed answer; the caller owns the reply.
    // Nothing is sent, and no reply made, when the host does not form an address.
    QNetworkReply* startChatStream(const ChatQuery& query);

private:
    OpenAIConfiguration m_configuration;
    QNetworkAccessManager m_network;
};
