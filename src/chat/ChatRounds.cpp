#include "chat/ChatRounds.h"
#include "ai/AnswerLimit.h"
#include "ai/network/OpenAIClient.h"
#include "ai/network/OpenAIPrompt.h"
#include "chat/ChatReports.h"
#include "chat/ToolCalls.h"
#include "chat/ToolTemplates.h"

#include <QEventLoop>
#include <QPointer>

namespace {

using Role = ResponseMessage::Role;
using Status = ResponseMessage::Status;

// How far the message index may move from where a start or a continue began before the
// conversation is stopped.
constexpr int kIndexLimit = 9;

// What a chunk handler gives: the failure that ends the turn there, or none to go on.
using ChunkTaker = std::function<std::optional<QString>(const ChatStreamChunk& chunk)>;

// Streams `request`, handing every chunk to `onChunk`, and gives the failure, if any, once it has ended.
std::optional<QString> stream(const std::shared_ptr<OpenAIClient>& client, const ChatQuery& request,
                              const ChunkTaker& onChunk)
{
    QEventLoop loop;
    std::optional<QString> failure;
    std::optional<QString> stopped;
    QPointer<ChatTurn> turn;
    turn = new ChatTurn(client, request, ChatTurn::ChunkHandler([&](const ChatStreamChunk& chunk) {
                            stopped = onChunk(chunk);
                            if (stopped)
                                turn->cancel();
                        }));
    QObject::connect(turn, &ChatTurn::ended, &loop, [&](ChatTurn::Outcome outcome, const QString& error) {
        if (outcome != ChatTurn::Outcome::Completed)
            failure = stopped.value_or(error);
        loop.quit();
    });
    loop.exec();
    // Its own deferred deletion waits for an event loop that this thread may never run again.
    delete turn.data();
    return failure;
}

// Adds `message` at the end of the query, which keeps its model and tools.
void appendMessage(OpenAIPrompt& prompt, const ChatQueryMessage& message)
{
    prompt.query.messages.append(message);
}

// Rounds until the assistant has answered, a step fails, or `limitReached` holds after a round.
void runRounds(OpenAIPrompt& prompt, int& index, const UpdateCallback& update,
               const std::function<bool(int index)>& limitReached)
{
    const auto client = std::make_shared<OpenAIClient>(prompt.openAI->configuration());
    while (!prompt.query.messages.isEmpty() && prompt.query.messages.last().role != QLatin1String("assistant")) {
        if (const std::optional<QString> error = runChatRound(prompt, index, update, client)) {
            ChatReports::failure(update, index + 1, *error);
            return;
        }
        if (limitReached(index)) {
            ChatReports::roundLimit(update, index + 1);
            return;
        }
    }
}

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

// The text that tool-call pieces bring to a round.
qsizetype textLength(const QList<ToolCallPiece>& pieces)
{
    qsizetype length = 0;
    for (const ToolCallPiece& piece : pieces)
        length += piece.id.value_or(QString()).size() + piece.name.value_or(QString()).size()
            + piece.arguments.value_or(QString()).size();
    return length;
}

} // namespace

void startChat(OpenAIPrompt& prompt, const ChatContext& context, const UpdateCallback& update)
{
    int index = -1;
    QString failure;
    const QString message = actionPromptMessage(prompt.prompt, context, prompt.options, &failure);
    if (!failure.isEmpty()) {
        ChatReports::failure(update, index + 1, failure);
        return;
    }
    appendMessage(prompt, {QStringLiteral("user"), message});
    runRounds(prompt, index, update, [](int index) { return index > kIndexLimit; });
}

void continueChat(OpenAIPrompt& prompt, int index, const QString& text, const UpdateCallback& update)
{
    appendMessage(prompt, {QStringLiteral("user"), text});
    const int first = index;
    runRounds(prompt, index, update, [first](int index) { return index - first > kIndexLimit; });
}

std::optional<QString> runChatRound(OpenAIPrompt& prompt, int& index, const UpdateCallback& update,
                                    const std::shared_ptr<OpenAIClient>& client)
{
    ChatReports::waiting(update, index + 1);
    bool started = false;
    bool hasCalls = false;
    QString answer;
    ToolCallTable calls;
    qsizetype held = 0; // the round's text, its answer and its calls: no more than an answer may hold
    const std::optional<QString> failure = stream(client, prompt.query, [&](const ChatStreamChunk& chunk) {
        std::optional<QString> cut;
        if (chunk.toolCalls) {
            held += textLength(*chunk.toolCalls);
            if (held > AnswerLimit::longest)
                return std::make_optional(AnswerLimit::cutMessage());
            hasCalls = true;
            collect(calls, *chunk.toolCalls);
        }
        if (!chunk.hasChoice || !chunk.content)
            return cut;
        const QStringView piece = AnswerLimit::fittingPart(held, *chunk.content);
        if (piece.size() < chunk.content->size())
            cut = AnswerLimit::cutMessage();
        held += piece.size();
        if (!started) {
            ++index;
            started = true;
            ChatReports::send(update, index, piece.toString(), Role::assistant, Status::updating, true);
        } else {
            ChatReports::send(update, index, piece.toString(), Role::assistant, Status::updating, false);
        }
        answer += piece;
        return cut;
    });
    if (failure && !started)
        return failure;
    if (started)
        ChatReports::send(update, index, QString(), Role::assistant, Status::finished, false);
    // An answer cut short stays in the conversation, so the model sees it when the user carries on;
    // calls whose arguments may be cut too are not run.
    if (failure || !hasCalls) {
        appendMessage(prompt, {QStringLiteral("assistant"), answer});
        if (failure)
            ChatReports::incomplete(update, ++index, *failure);
        return std::nullopt;
    }
    appendMessage(prompt, {QStringLiteral("assistant"), answer, calls.values()});
    const ToolRun run = runToolCalls(calls, index, update, prompt, *client);
    if (run.error)
        return run.error;
    for (const ChatQueryMessage& message : run.messages)
        appendMessage(prompt, message);
    return std::nullopt;
}
