#pragma once

#include "ai/network/OpenAIConfiguration.h"

struct ChatQuery;
class QJsonObject;
class ServiceReply;

// The chat-completions client: a configuration; each request goes over a connection of its own
// (ServiceReply), on the thread that sends it. Every call returns at once and the answer arrives
// through the reply.
class OpenAIClient {
public:
    explicit OpenAIClient(OpenAIConfiguration configuration);

    const OpenAIConfiguration& configuration() const { return m_configuration; }

    // Sends `query` to "/v1/chat/completions" asking for a streamed answer; the caller owns the
    // reply. Nothing is sent, and no reply made, when there is no key or the host does not form an
    // address.
    ServiceReply* startChatStream(const ChatQuery& query);

    // Asks "/v1/images/generations" for one picture of `prompt` drawn by `model`; as above.
    ServiceReply* startImageGeneration(const QString& prompt, const QString& model);

private:
    ServiceReply* post(const QString& path, const QJsonObject& body);

    OpenAIConfiguration m_configuration;
};
