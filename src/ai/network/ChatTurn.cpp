#include "ai/ChatTurn.h"

#include "ai/APIKey.h"
#include "ai/KeyMasking.h"
#include "ai/ServiceErrorMessage.h"
#include "ai/network/OpenAIClient.h"
#include "ai/network/ServiceReply.h"
#include "platform/Log.h"

#include <QTimer>

namespace {

// An error body is short; a proxy's page is cut rather than held whole.
constexpr qsizetype kMaxHeldBody = 1 << 20;

// Some services put the answer's last piece in the chunk that finishes it: its content counts too.
std::optional<QString> acceptedPiece(const ChatStreamChunk& chunk)
{
    if (!chunk.hasChoice)
        return std::nullopt;
    return chunk.content;
}

// Why an answer the service finished is still not whole, or none when it is.
std::optional<QString> cutReason(const std::optional<QString>& finishReason)
{
    if (finishReason == QLatin1String("length"))
        return QStringLiteral("The service cut the answer off at its length limit.");
    if (finishReason == QLatin1String("content_filter"))
        return QStringLiteral("The service's content filter cut the answer off.");
    return std::nullopt;
}

// What the service sent instead of a stream, for an answer that brought no event; none when it said
// it sent a stream.
std::optional<QString> notAStream(const QString& contentType, const QByteArray& body)
{
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (type.isEmpty() || type == QLatin1String("text/event-stream"))
        return std::nullopt;
    QString message = QStringLiteral("The service did not stream its answer: it sent %1.").arg(type);
    if (const std::optional<QString> own = serviceErrorMessage(body))
        message += QStringLiteral(" The service says: ") + *own;
    return message;
}

} // namespace

ChatTurn::ChatTurn(std::shared_ptr<OpenAIClient> client, const ChatQuery& request, PieceHandler onPiece)
    : ChatTurn(std::move(client), request, ChunkHandler([onPiece = std::move(onPiece)](const ChatStreamChunk& chunk) {
                   if (const std::optional<QString> piece = acceptedPiece(chunk))
                       onPiece(*piece);
               }))
{
    m_logsFailure = true;
}

ChatTurn::ChatTurn(std::shared_ptr<OpenAIClient> client, const ChatQuery& request, ChunkHandler onChunk)
    : m_client(std::move(client))
    , m_onChunk(std::move(onChunk))
{
    const OpenAIConfiguration& configuration = m_client->configuration();
    if (configuration.token.isEmpty()) {
        failLater(missingKeyMessage(configuration.settingsFile));
        return;
    }
    m_reply = m_client->startChatStream(request);
    if (!m_reply) {
        failLater(configuration.addressProblem());
        return;
    }
    // Its deferred deletion may wait for a loop its thread never runs again: it goes with the turn.
    m_reply->setParent(this);
    connect(m_reply, &ServiceReply::bodyReceived, this, &ChatTurn::readAvailable);
    connect(m_reply, &ServiceReply::finished, this, &ChatTurn::readToEnd);
}

ChatTurn::~ChatTurn()
{
    m_ended = true;
    releaseReply();
}

void ChatTurn::failLater(const QString& error)
{
    // Ended on a later turn, so the caller has connected to `ended` by then.
    QTimer::singleShot(0, this, [this, error] { end(Outcome::Failed, error); });
}

void ChatTurn::cancel()
{
    end(Outcome::Cancelled);
}

void ChatTurn::readAvailable()
{
    if (m_ended)
        return;
    const QByteArray bytes = m_reply->readAll();
    // Held while it may be the service's message instead of a stream.
    if (m_reply->isRefused() || !m_streamed)
        m_heldBody.append(bytes.first(std::min(bytes.size(), kMaxHeldBody - m_heldBody.size())));
    if (m_reply->isRefused())
        return; // an error answer is the service's message, never part of a stream
    QList<ChatStreamEvent> events;
    m_reader.feed(bytes, [&events](const ChatStreamEvent& event) { events.append(event); });
    handle(events);
}

void ChatTurn::readToEnd()
{
    if (m_ended)
        return;
    readAvailable();
    if (m_ended)
        return;
    if (m_reply->isRefused()) {
        const int status = m_reply->status();
        const QString message = m_client->configuration().refusal(status, m_reply->reason(), m_heldBody);
        // The log keeps the status too: the service's words alone do not tell a bad key from a bad host.
        const QString statusText = QStringLiteral("HTTP status ") + QString::number(status);
        end(Outcome::Failed, message,
            message.contains(statusText) ? message : statusText + QStringLiteral(": ") + message);
        return;
    }
    if (!m_reply->error().isEmpty()) {
        end(Outcome::Failed, m_reply->error());
        return;
    }
    if (!m_streamed) {
        const QString contentType = QString::fromLatin1(m_reply->header("Content-Type"));
        if (const std::optional<QString> message = notAStream(contentType, m_heldBody)) {
            end(Outcome::Failed, *message);
            return;
        }
    }
    // Without "[DONE]" only a finish reason tells a whole answer from a connection cut short.
    if (!m_finishReason)
        end(Outcome::Failed, QStringLiteral("The connection closed before the answer was complete."));
    else
        endFinished();
}

void ChatTurn::endFinished()
{
    if (const std::optional<QString> cut = cutReason(m_finishReason))
        end(Outcome::Failed, *cut);
    else
        end(Outcome::Completed);
}

void ChatTurn::handle(const QList<ChatStreamEvent>& events)
{
    if (!events.isEmpty()) {
        m_streamed = true;
        m_heldBody.clear();
    }
    for (const ChatStreamEvent& event : events) {
        if (m_ended) // the piece handler may have cancelled the turn
            return;
        switch (event.kind) {
        case ChatStreamEvent::Kind::Chunk:
            if (event.chunk.hasChoice && event.chunk.finishReason)
                m_finishReason = event.chunk.finishReason;
            m_onChunk(event.chunk);
            break;
        case ChatStreamEvent::Kind::Done:
            endFinished();
            break;
        case ChatStreamEvent::Kind::Error:
            end(Outcome::Failed, event.error);
            break;
        }
    }
}

void ChatTurn::end(Outcome outcome, const QString& error, const QString& logged)
{
    if (m_ended)
        return;
    m_ended = true;
    releaseReply();
    // Some services repeat the whole key they refused in their words.
    const QString& key = m_client->configuration().token;
    const QString shown = withKeyMasked(error, key);
    if (outcome == Outcome::Failed && m_logsFailure)
        logWarning(QStringLiteral("completion error ") + (logged.isEmpty() ? shown : withKeyMasked(logged, key)));
    emit ended(outcome, shown);
    deleteLater();
}

void ChatTurn::releaseReply()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}
