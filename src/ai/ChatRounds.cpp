/*
 * Runs the tool-call conversation of an OpenAIPrompt. startChat and continueChat add the user's
 * message and then run rounds, each a blocking streamed request. A round reports text pieces as
 * they arrive, gathers tool calls, runs them and adds their messages to the query. Rounds go on
 * until the query ends with an assistant message, a round fails, or the message index has moved
 * too far. `index` is passed by reference through every step, so each report names the receiver's
 * position of the message it touches.
 */
#include "ai/ChatReports.h"
#include "ai/OpenAIClient.h"
#include "ai/OpenAIPrompt.h"
#include "ai/ToolCalls.h"
#include "ai/ToolTemplates.h"

#include <QEventLoop>
#include <QPointer>

namespace {

using Role = ResponseMessage::Role;
using Status = ResponseMessage::Status;

// How far the message index may move from where a start or a continue began before the
// conversation is stopped.
constexpr int kIndexLimit = 9;

// Streams `request`, handing every chunk to `onChunk`, and gives the failure, if any, once it has ended.
std::optional<QString> stream(const std::shared_ptr<OpenAIClient>& client, const ChatQuery& request,
                              ChatTurn::ChunkHandler onChunk)
{
    // The local loop blocks until the turn's `ended` signal. The lambda holds `failure` and `loop`
    // by reference, which stays valid because nothing returns before the loop has quit.
    QEventLoop loop;
    std::optional<QString> failure;
    QPointer<ChatTurn> turn = new ChatTurn(client, request, std::move(onChunk));
    QObject::connect(turn, &ChatTurn::ended, &loop, [&](ChatTurn::Outcome outcome, const QString& error) {
        if (outcome != ChatTurn::Outcome::Completed)
            failure = error;
        loop.quit();
    });
    loop.exec();
    // Its own deferred deletion waits for an event loop that this thread may never run again.
    delete turn.data();
    return failure;
}

// Merges streamed pieces into the table by their index. The first piece of an index gives the call
// its id, name and arguments, each empty where absent; later pieces only add arguments text, and
// their id or name is ignored. Example: {0, "c1", "f", "{\"a\""} then {0, -, -, ":1}"} give call 0
// the arguments {"a":1}.
void collect(ToolCallTable& calls, const QList<ToolCallPiece>& pieces)
{
    for (const ToolCallPiece& piece : pieces) {
        const auto call = calls.find(piece.index);
        if (call == calls.end())
            calls.insert(
                piece.index,
                {piece.id.value_or(QString()), piece.name.value_or(QString()), piece.arguments.value_or(QString())});
        else
            call->arguments += piece.arguments.value_or(QString());
    }
}

} // namespace

void OpenAIPrompt::startChat(const ChatContext& context, const UpdateCallback& update)
{
    // -1 means that no message has been reported yet, so the first report goes to index + 1 = 0.
    int index = -1;
    QString failure;
    const QString message = actionPromptMessage(prompt, context, options, &failure);
    if (!failure.isEmpty()) {
        ChatReports::failure(update, index + 1, failure);
        return;
    }
    appendMessage({QStringLiteral("user"), message});
    // Counted from -1, the conversation stops once the index passes 9.
    runRounds(index, update, [](int index) { return index > kIndexLimit; });
}

void OpenAIPrompt::continueChat(int index, const QString& text, const UpdateCallback& update)
{
    appendMessage({QStringLiteral("user"), text});
    const int first = index;
    runRounds(index, update, [first](int index) { return index - first > kIndexLimit; });
}

void OpenAIPrompt::runRounds(int& index, const UpdateCallback& update,
                             const std::function<bool(int index)>& limitReached)
{
    const auto client = std::make_shared<OpenAIClient>(openAI->configuration());
    // An empty query, or one that already ends with the assistant's message, is not sent. A round
    // without calls ends the query with an assistant message and so ends the loop; a round with
    // calls appends the tools' messages after it, so another round goes on unless those end with
    // one.
    while (!query.messages.isEmpty() && query.messages.last().role != QLatin1String("assistant")) {
        if (const std::optional<QString> error = runChatRound(index, update, client)) {
            ChatReports::failure(update, index + 1, *error);
            return;
        }
        if (limitReached(index)) {
            ChatReports::roundLimit(update, index + 1);
            return;
        }
    }
}

std::optional<QString> OpenAIPrompt::runChatRound(int& index, const UpdateCallback& update,
                                                  const std::shared_ptr<OpenAIClient>& client)
{
    ChatReports::waiting(update, index + 1);
    bool started = false;
    bool hasCalls = false;
    QString answer;
    ToolCallTable calls;
    // The handler runs inside stream(). The index rises only at the first content piece, so a
    // round that brings only tool calls opens no assistant message in the receiver.
    const std::optional<QString> failure = stream(client, query, [&](const ChatStreamChunk& chunk) {
        if (chunk.toolCalls) {
            hasCalls = true;
            collect(calls, *chunk.toolCalls);
        }
        if (!chunk.hasChoice || !chunk.content)
            return;
        if (!started) {
            ++index;
            started = true;
            ChatReports::send(update, index, *chunk.content, Role::assistant, Status::updating, true);
        } else {
            ChatReports::send(update, index, *chunk.content, Role::assistant, Status::updating, false);
        }
        answer += *chunk.content;
    });
    if (failure)
        return failure;
    // The finished status is sent only for a message that was opened.
    if (started)
        ChatReports::send(update, index, QString(), Role::assistant, Status::finished, false);

    if (!hasCalls) {
        appendMessage({QStringLiteral("assistant"), answer});
        return std::nullopt;
    }
    // The assistant message keeps the collected calls, so that the tool messages after it can
    // answer them by id.
    appendMessage({QStringLiteral("assistant"), answer, calls.values()});
    const ToolRun run = runToolCalls(calls, index, update, *this, *client);
    // A tool failure ends the round before any of the tools' messages are appended.
    if (run.error)
        return run.error;
    for (const ChatQueryMessage& message : run.messages)
        appendMessage(message);
    return std::nullopt;
}

void OpenAIPrompt::appendMessage(const ChatQueryMessage& message)
{
    query.messages.append(message);
}
