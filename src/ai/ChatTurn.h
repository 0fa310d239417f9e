#pragma once

#include "ai/ChatStreamReader.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class OpenAIClient;
struct ChatQuery;
class ServiceReply;

// One streamed chat turn. Pieces of the answer go to the piece handler in arrival order, on the
// thread that started the turn; `ended` then says how the turn ended, once. A failure is also
// logged as "completion error " followed by the error. The turn has completed when "[DONE]" came,
// or the stream ended after a finish reason; a stream that ends with neither, or whose finish
// reason says the answer was cut ("length", "content_filter"), fails after the pieces it brought.
// After `cancel()` (or destruction) no piece is delivered; the piece handler may cancel, but must
// not delete, its turn. The turn deletes itself after `ended`; giving it a parent ends it quietly
// with its owner.
class ChatTurn : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Completed, Failed, Cancelled };
    Q_ENUM(Outcome)
    using PieceHandler = std::function<void(const QString& piece)>;
    using ChunkHandler = std::function<void(const ChatStreamChunk& chunk)>;

    ChatTurn(std::shared_ptr<OpenAIClient> client, const ChatQuery& request, PieceHandler onPiece);
    // Hands over every chunk as read, tool-call pieces included, and logs no failure: the caller
    // reports it.
    ChatTurn(std::shared_ptr<OpenAIClient> client, const ChatQuery& request, ChunkHandler onChunk);
    ~ChatTurn() override;

    // Ends the turn at once with the outcome Cancelled; does nothing once the turn has ended.
    void cancel();

signals:
    // `error` is the failure's text (the service's own message when it sent one), else empty.
    void ended(ChatTurn::Outcome outcome, const QString& error);

private:
    void failLater(const QString& error);
    void readAvailable();
    void readToEnd();
    void handle(const QList<ChatStreamEvent>& events);
    // The service has finished: completed, unless its finish reason says it cut the answer.
    void endFinished();
    // `logged`: what the log line says instead of `error`, when it says more.
    void end(Outcome outcome, const QString& error = QString(), const QString& logged = QString());
    void releaseReply();

    std::shared_ptr<OpenAIClient> m_client;
    ServiceReply* m_reply = nullptr;
    ChunkHandler m_onChunk;
    bool m_logsFailure = false;
    ChatStreamReader m_reader;
    QByteArray m_heldBody;                 // of a refusal, or of an answer that has brought no event yet
    bool m_streamed = false;               // an event came
    std::optional<QString> m_finishReason; // the latest the service gave
    bool m_ended = false;
};
