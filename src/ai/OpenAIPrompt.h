#pragma once

#include "actions/PluginCommand.h"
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
    OpenAIPrompt(const QString& prompt, const QString& model,
                 const ServiceEnvironment& environment = ServiceEnvironment::standard());

    // The query for `model`: a "developer" message with the instructions (not built at all for
    // "o1-preview" and "o1-mini", whose query has no messages and no tools) and, when a tool list is
    // given, the image tool followed by the list's tools.
    static ChatQuery makeQuery(const std::optional<QList<FunctionDefinition>>& tools, const QString& model,
                               const std::function<QString()>& instructions);

    // Sends one user turn: the template filled with `text` and the options, after the query's own
    // messages. The query itself is left as it is. See ChatTurn for how pieces and the end arrive.
    ChatTurn* streamChat(const QString& text, ChatTurn::PieceHandler onPiece) const;

    // The tool-call conversation, kept in `query`, which grows with every message. Each call blocks
    // its calling thread, which must not be the GUI thread, until the conversation's last round has
    // ended, and reports through `update` every message it makes or changes, failures included. It
    // talks to the service through a client of its own thread, made from the configuration of `openAI`.
    // startChat renders the prompt with the context and the options, and sends it as the user's message.
    void startChat(const ChatContext& context, const UpdateCallback& update);
    // Sends `text` as the user's message, which stands at `index` of the receiver's list.
    void continueChat(int index, const QString& text, const UpdateCallback& update);

    // One streamed request with the conversation so far, and the tools it calls; gives the failure,
    // if any. `index` is the receiver's position of the conversation's latest message.
    std::optional<QString> runChatRound(int& index, const UpdateCallback& update,
                                        const std::shared_ptr<OpenAIClient>& client);

    // Adds `message` at the end of the query, which keeps its model and tools.
    void appendMessage(const ChatQueryMessage& message);

    // Runs a plug-in tool's command with the call's `arguments` as its last argument, and the option
    // values as "SELECTED_OPTIONS_" variables. No output when the definition has no command.
    static PluginCommandRun runPluginTool(const QString& arguments, const PromptOptions& options,
                                          const FunctionDefinition& definition);

    QString prompt;
    std::optional<QList<FunctionDefinition>> tools;
    std::shared_ptr<OpenAIClient> openAI;
    ChatQuery query;
    PromptOptions options;

private:
    // Rounds until the assistant has answered, a step fails, or `limitReached` holds after a round.
    void runRounds(int& index, const UpdateCallback& update, const std::function<bool(int index)>& limitReached);
};
