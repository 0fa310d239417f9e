#pragma once

#include "ai/ChatContext.h"
#include "ai/ChatQuery.h"
#include "ai/ResponseMessage.h"

#include <QString>

#include <memory>
#include <optional>

class OpenAIClient;
class OpenAIPrompt;

// The tool-call conversation of a prompt, kept in its `query`, which grows with every message. Each
// call blocks its calling thread, which must not be the GUI thread, until the conversation's last
// round has ended, and reports through `update` every message it makes or changes, failures
// included. It talks to the service through a client of its own thread, made from the configuration
// of the prompt's `openAI`.

// Renders the prompt with the context and the options, and sends it as the user's message.
void startChat(OpenAIPrompt& prompt, const ChatContext& context, const UpdateCallback& update);
// Sends `text` as the user's message, which stands at `index` of the receiver's list.
void continueChat(OpenAIPrompt& prompt, int index, const QString& text, const UpdateCallback& update);

// One streamed request with the conversation so far, and the tools it calls; gives the failure,
// if any. An answer whose stream fails after it began is no failure: it is kept as the assistant's
// message, without its tool calls, and a report after it says why it is incomplete. A round whose text
// (its answer and its calls) runs longer than AnswerLimit::longest ends there, as a stream that failed.
// `index` is the receiver's position of the conversation's latest message.
std::optional<QString> runChatRound(OpenAIPrompt& prompt, int& index, const UpdateCallback& update,
                                    const std::shared_ptr<OpenAIClient>& client);
