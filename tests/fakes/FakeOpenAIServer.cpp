/*
 * Serves scripted HTTP answers on a local port, over plain TCP or TLS, for client tests. Each
 * accepted connection yields one request, which is stored in order and answered with the next
 * queued answer, or with a 500 JSON error when none is queued. An answer is a list of byte
 * segments, each written after its delay, followed by a chosen way of ending the connection.
 * Static helpers build heads, chunk frames, chat completion stream events, redirects and plain
 * answers.
 */
#include "fakes/FakeOpenAIServer.h"

#include "fakes/HeaderFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <sys/socket.h>

FakeOpenAIServer::FakeOpenAIServer(const QSslConfiguration& tls, quint16 port)
{
    // A null TLS configuration selects a plain TCP listener; otherwise an SSL server handshakes
    // with the given configuration.
    if (tls.isNull()) {
        m_server = std::make_unique<QTcpServer>();
    } else {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(tls);
        m_server = std::move(server);
    }
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] { accept(); });
    m_server->listen(QHostAddress::LocalHost, port);
}

FakeOpenAIServer::~FakeOpenAIServer()
{
    // Closing sockets still report to this server: silence them while its members still exist.
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>())
        socket->disconnect();
    // The sockets are children of the server, so resetting it deletes them once they have been
    // silenced.
    m_server.reset();
}

quint16 FakeOpenAIServer::port() const
{
    return m_server->serverPort();
}

void FakeOpenAIServer::enqueue(const Answer& answer)
{
    m_answers.append(answer);
}

bool FakeOpenAIServer::waitForRequests(int count, int timeoutMs) const
{
    // Spins the event loop until count requests are stored or the time runs out, and returns
    // whether enough arrived.
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

QJsonObject FakeOpenAIServer::Request::json() const
{
    // A body that does not parse as a JSON object yields an empty object.
    return QJsonDocument::fromJson(body).object();
}

void FakeOpenAIServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        // Parented to the server so that the destructor can reach the socket through findChildren.
        socket->setParent(m_server.get());
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readRequest(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            --m_connections;
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeOpenAIServer::readRequest(QTcpSocket* socket)
{
    // Bytes accumulate per socket until both the head and the full body have arrived.
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.first(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    request.headers = headerFields(lines);
    // A missing content-length reads as 0, so a request without a body completes as soon as the
    // blank line arrives.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    // Example: a head ending at offset 120 with a length of 50 needs 174 bytes; with fewer, the
    // method waits for the next read.
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.sliced(headEnd + 4, length);
    m_pending.remove(socket);
    // Any further bytes on this socket are ignored once one request has been taken.
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr); // one request per connection
    m_requests.append(request);

    const Answer answer = m_answers.isEmpty()
        ? plainAnswer(500, "Internal Server Error", "application/json",
                      R"({"error":{"message":"FakeOpenAIServer: no answer scripted"}})")
        : m_answers.takeFirst();
    play(socket, answer, 0);
}

namespace {
void resetConnection(QTcpSocket* socket)
{
    // A zero linger time makes closing send a reset instead of an orderly end.
    const linger abortive{1, 0};
    ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    socket->abort();
}
} // namespace

void FakeOpenAIServer::play(QTcpSocket* socket, const Answer& answer, int next)
{
    // Once every segment is written, the ending decides what happens to the connection; Stall
    // leaves it open and silent.
    if (next == answer.segments.size()) {
        switch (answer.ending) {
        case Ending::Close:
            socket->disconnectFromHost();
            break;
        case Ending::Reset:
            resetConnection(socket);
            break;
        case Ending::FinThenReset:
            // Beneath TLS: the peer reads the end of the connection without a close_notify.
            ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
            // The reset comes 100 ms after the write side is shut, so the peer reads the end of
            // the stream first.
            QTimer::singleShot(100, socket, [socket] { resetConnection(socket); });
            break;
        case Ending::Stall:
            break;
        }
        return;
    }
    const Segment& segment = answer.segments[next];
    // The timers are parented to the socket, so deleting the socket mid-answer cancels the
    // remaining segments; the answer is copied into the lambda because the caller's copy is gone
    // by the time the timer fires.
    QTimer::singleShot(segment.delayMs, socket, [this, socket, answer, next] {
        socket->write(answer.segments[next].bytes);
        socket->flush();
        if (onSegmentWritten)
            onSegmentWritten(next);
        // Each timer advances one segment, so a test sees the segments in order and can react to
        // each one in onSegmentWritten.
        play(socket, answer, next + 1);
    });
}

QByteArray FakeOpenAIServer::head(int status, const QByteArray& reason, const QByteArray& contentType, bool chunked,
                                  qsizetype contentLength)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    text += "Content-Type: " + contentType + "\r\n";
    if (chunked)
        text += "Transfer-Encoding: chunked\r\n";
    // A negative contentLength leaves Content-Length out, as chunked and unframed heads need.
    if (contentLength >= 0)
        text += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    // Every head asks to close the connection, which matches the one-request-per-connection rule.
    text += "Connection: close\r\n\r\n";
    return text;
}

QByteArray FakeOpenAIServer::chunk(const QByteArray& bytes)
{
    // The size comes first in hexadecimal; for example, a 26-byte piece is framed as "1a\r\n", the
    // bytes, then "\r\n".
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

FakeOpenAIServer::Answer FakeOpenAIServer::streamedAnswer(const QList<QByteArray>& bodySegments, int delayMs)
{
    Answer answer;
    // The head goes out at once; each body chunk waits delayMs before it is written.
    answer.segments.append({0, head(200, "OK", "text/event-stream; charset=utf-8", true)});
    for (const QByteArray& bytes : bodySegments)
        answer.segments.append({delayMs, chunk(bytes)});
    answer.segments.append({0, lastChunk()});
    return answer;
}

FakeOpenAIServer::Answer FakeOpenAIServer::unframedAnswer(const QList<QByteArray>& bodySegments, Ending ending)
{
    Answer answer;
    answer.segments.append({0, head(200, "OK", "text/event-stream; charset=utf-8", false)});
    for (const QByteArray& bytes : bodySegments)
        answer.segments.append({0, bytes});
    // The ending is delayed so the client reads the body first.
    answer.segments.append({100, QByteArray()}); // the body is read before the end comes
    answer.ending = ending;
    return answer;
}

FakeOpenAIServer::Answer FakeOpenAIServer::redirect(int status, const QByteArray& location)
{
    const QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + " Temporary Redirect\r\nLocation: " + location
        + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    return Answer{{{0, text}}, Ending::Close};
}

FakeOpenAIServer::Answer FakeOpenAIServer::plainAnswer(int status, const QByteArray& reason,
                                                       const QByteArray& contentType, const QByteArray& body)
{
    // Head and body go out as one segment, with Content-Length set to the body's size.
    return Answer{{{0, head(status, reason, contentType, false, body.size()) + body}}, Ending::Close};
}

namespace {
QByteArray chunkEvent(const QJsonObject& delta, const QJsonValue& finishReason)
{
    const QJsonObject choice{{QStringLiteral("index"), 0},
                             {QStringLiteral("delta"), delta},
                             {QStringLiteral("logprobs"), QJsonValue::Null},
                             {QStringLiteral("finish_reason"), finishReason}};
    const QJsonObject chunk{{QStringLiteral("id"), QStringLiteral("chatcmpl-fake")},
                            {QStringLiteral("object"), QStringLiteral("chat.completion.chunk")},
                            {QStringLiteral("created"), 1700000000},
                            {QStringLiteral("model"), QStringLiteral("gpt-4o-2024-08-06")},
                            {QStringLiteral("choices"), QJsonArray{choice}}};
    // Builds one server-sent event: "data: ", then compact JSON, ended by a blank line.
    return "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\n\n";
}
} // namespace

QByteArray FakeOpenAIServer::contentEvent(const QString& content)
{
    return chunkEvent(QJsonObject{{QStringLiteral("content"), content}}, QJsonValue::Null);
}

QByteArray FakeOpenAIServer::roleEvent()
{
    return chunkEvent(QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")}}, QJsonValue::Null);
}

QByteArray FakeOpenAIServer::finishEvent(const QString& reason)
{
    return chunkEvent(QJsonObject{}, reason);
}

FakeOpenAIServer::Answer FakeOpenAIServer::chatAnswer(const QStringList& pieces)
{
    // A stream opens with the assistant role event, then one content event per piece, then the
    // finish and done events.
    QList<QByteArray> events{roleEvent()};
    for (const QString& piece : pieces)
        events.append(contentEvent(piece));
    events.append(finishEvent());
    events.append(doneEvent());
    return streamedAnswer(events);
}

quint16 FakeOpenAIServer::refusingPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    // Closing frees the port, so a later connection to it normally finds no listener and is
    // refused.
    probe.close();
    return port;
}
