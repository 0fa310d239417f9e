#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSslConfiguration>
#include <QStringList>

#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

// A fake OpenAI-compatible service on 127.0.0.1, scripted per test. Every connection carries one
// request, which is recorded and answered with the next scripted answer: byte segments written after
// their delays, then a close (over TLS: close_notify, then FIN), a reset, a FIN without TLS's
// close_notify followed by a reset, or a stall. Plain HTTP unless TLS is given; any free port
// unless one is asked for.
class FakeOpenAIServer {
public:
    struct Segment {
        int delayMs = 0; // after the previous segment (or the request)
        QByteArray bytes;
    };
    enum class Ending { Close, Reset, FinThenReset, Stall };
    struct Answer {
        QList<Segment> segments;
        Ending ending = Ending::Close;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
        QJsonObject json() const;
    };

    explicit FakeOpenAIServer(const QSslConfiguration& tls = QSslConfiguration(), quint16 port = 0);
    ~FakeOpenAIServer();
    FakeOpenAIServer(const FakeOpenAIServer&) = delete;
    FakeOpenAIServer& operator=(const FakeOpenAIServer&) = delete;

    quint16 port() const;
    void enqueue(const Answer& answer);
    QList<Request> requests() const { return m_requests; }
    bool waitForRequests(int count, int timeoutMs = 5000) const;
    int openConnections() const { return m_connections; }

    // Called right after each segment of an answer has been handed to the socket.
    std::function<void(int segment)> onSegmentWritten;

    // Answers. A streamed answer uses chunked transfer encoding, as the service does, one chunk per
    // segment; `chunkedSegments` wraps raw bytes that way.
    static QByteArray head(int status, const QByteArray& reason, const QByteArray& contentType, bool chunked,
                           qsizetype contentLength = -1);
    static QByteArray chunk(const QByteArray& bytes);
    static QByteArray lastChunk() { return QByteArrayLiteral("0\r\n\r\n"); }
    static Answer streamedAnswer(const QList<QByteArray>& bodySegments, int delayMs = 0);
    // A streamed answer without framing: no length and no chunks, its end marked by the connection's end.
    static Answer unframedAnswer(const QList<QByteArray>& bodySegments, Ending ending);
    // A redirect to `location`.
    static Answer redirect(int status, const QByteArray& location);
    static Answer plainAnswer(int status, const QByteArray& reason, const QByteArray& contentType,
                              const QByteArray& body);

    // Server-sent events in the service's form.
    static QByteArray contentEvent(const QString& content); // a chunk whose delta carries content
    static QByteArray roleEvent();                          // the opening chunk: role only
    static QByteArray finishEvent(const QString& reason = QStringLiteral("stop"));
    static QByteArray doneEvent() { return QByteArrayLiteral("data: [DONE]\n\n"); }
    static Answer chatAnswer(const QStringList& pieces); // role, pieces, finish, [DONE]

    // A loopback port on which nothing listens.
    static quint16 refusingPort();

private:
    void accept();
    void readRequest(QTcpSocket* socket);
    void play(QTcpSocket* socket, const Answer& answer, int next);

    std::unique_ptr<QTcpServer> m_server;
    QList<Answer> m_answers;
    QList<Request> m_requests;
    QMap<QTcpSocket*, QByteArray> m_pending;
    int m_connections = 0;
};
