#pragma once

#include "actions/PromptTemplate.h"
#include "ai/ChatContext.h"
#include "ai/ChatQuery.h"
#include "ai/ChatTurn.h"
#include "ai/FunctionDefinition.h"
#include "ai/ResponseMessage.h"
#include "ai/ServiceEnvironment.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class OpenAIClient;

// One chat with the AI service: the action's prompt template, a client of its own, and the query
// that will be sent, without the user's message. Copies share the client.
class OpenAIPrompt {
public:
    // Reads the host and key settings, and builds the assistant instructions unless `model` takes
    // none. GUI thread.
    OpenAIPrompt(const QString& prompt, const QString& model, const ServiceEnvironment& environment);

    // The query for `model`: a "developer" message with the instructions (not built at all for
    // "o1-preview" and "o1-mini", whose query has no messages and no tools) and, when a tool list is
    // given, the image tool followed by the list's tools.
    static ChatQuery makeQuery(const std::optional<QList<FunctionDefinition>>& tools, const QString& model,
                               const std::function<QString()>& instructions);

    // Sends one user turn: the template filled with `text` and the options, after the query's own
    // messages. The query itself is left as it is. See ChatTurn for how pieces and the end arrive.
    ChatTurn* streamChat(const QString& text, ChatTurn::PieceHandler onPiece) const;

    QString prompt;
    std::optional<QList<FunctionDefinition>> tools;
    std::shared_ptr<OpenAIClient> openAI;
    ChatQuery query;
    PromptOptions options;
};
