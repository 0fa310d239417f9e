#pragma once

#include "ai/ChatQuery.h"
#include "ai/ResponseMessage.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class OpenAIClient;
class OpenAIPrompt;

// The tool calls a round announced, by their position number.
using ToolCallTable = QMap<int, ChatToolCall>;

// What running a round's tool calls gave: the "tool" messages to add to the conversation, or the
// failure that ends it.
struct ToolRun {
    QList<ChatQueryMessage> messages;
    std::optional<QString> error;
};

// Runs the calls in ascending position order: the image tool, or the plug-in tool of that name among
// `value`'s tools; calls of other names are passed over. Moves `index` on by one for its reports,
// unless `value` has no tools or there is no call. Blocks the calling thread, which must not be the
// GUI thread; `client` serves that thread.
ToolRun runToolCalls(const ToolCallTable& calls, int& index, const UpdateCallback& update, const OpenAIPrompt& value,
                     OpenAIClient& client);
