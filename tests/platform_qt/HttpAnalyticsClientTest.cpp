/*
 * Checks HttpAnalyticsClient against a loopback server. Each captured event goes out as one JSON
 * POST carrying the key, the event name, a timestamp from the clock and the properties. Nothing is
 * sent until setup has given a key and an http endpoint, and a refused delivery is logged.
 * IngestionServer buffers each socket's bytes until a whole request, head plus Content-Length
 * body, has arrived, then stores it and answers. The tests wait on its requests list with QTRY
 * macros, since delivery happens in the event loop.
 */
#include "platform/qt/HttpAnalyticsClient.h"
#include "ai/ServiceRequests.h"
#include "fakes/FakeClock.h"
#include "support/LogCapture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A loopback HTTP server that answers every request with `status` and keeps what it received.
class IngestionServer : public QObject {
public:
    // head holds the request line and headers, without the blank line that ends them.
    struct Request {
        QByteArray head;
        QByteArray body;
    };

    explicit IngestionServer(int status = 200)
        : m_status(status)
    {
        // The port is chosen by the system, and url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        // One signal may stand for several connections, so the loop takes every pending one and
        // gives each its own readyRead handler.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    QList<Request> requests;

private:
    void read(QTcpSocket* socket)
    {
        // Kept per socket, because one request can arrive over several reads.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // Until the blank line ending the head has arrived, wait for more bytes.
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = buffer.left(headEnd);
        qsizetype length = 0;
        // Header names are compared in lower case, and 15 is the length of "content-length:". With
        // no such header, the body length stays 0.
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // Example: a head ending at offset 100 with Content-Length 20 needs at least 124 bytes
        // buffered.
        if (buffer.size() < headEnd + 4 + length)
            return;
        requests.append({head, buffer.mid(headEnd + 4, length)});
        buffer.clear();
        // Content-Length 0 tells the client the answer has no body. The status code comes from the
        // constructor.
        socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Status\r\nContent-Length: 0\r\n\r\n");
    }

    int m_status;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

TEST(HttpAnalyticsClient, PostsEachEventAsJson)
{
    IngestionServer server;
    // A fixed time makes the timestamp exact: 07:08:09.010 UTC is written as
    // "2024-05-06T07:08:09.010Z".
    FakeClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10), Qt::UTC));
    HttpAnalyticsClient client(clock, postUsageEvent);
    client.setup(QStringLiteral("key_0123456789"), server.url(QStringLiteral("/capture/")));
    client.capture(QStringLiteral("AI_feature_usage"),
                   {{"feature", "quillmothai.action.summarize"}, {"viewMode", "showing_popupview"}, {"app", "xterm"}});
    QTRY_COMPARE(server.requests.size(), 1);

    const IngestionServer::Request& request = server.requests.first();
    EXPECT_TRUE(request.head.startsWith("POST /capture/ HTTP/1.1")) << request.head.toStdString();
    EXPECT_TRUE(request.head.toLower().contains("content-type: application/json"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value("api_key").toString(), QStringLiteral("key_0123456789"));
    EXPECT_EQ(body.value("event").toString(), QStringLiteral("AI_feature_usage"));
    EXPECT_EQ(body.value("timestamp").toString(), QStringLiteral("2024-05-06T07:08:09.010Z"));
    QJsonObject properties = body.value("properties").toObject();
    // distinct_id is taken out so the remaining properties can be compared exactly. Its value is
    // only required to be non-empty.
    EXPECT_FALSE(properties.take("distinct_id").toString().isEmpty());
    EXPECT_EQ(properties,
              QJsonObject(
                  {{"feature", "quillmothai.action.summarize"}, {"viewMode", "showing_popupview"}, {"app", "xterm"}}));
}

TEST(HttpAnalyticsClient, SendsNothingWithoutAProjectKeyOrAWebEndpoint)
{
    IngestionServer server;
    FakeClock clock;
    HttpAnalyticsClient client(clock, postUsageEvent);
    // Before setup, with an empty key, and with a file URL, capture must send nothing. Only the
    // last capture may arrive.
    client.capture(QStringLiteral("before setup"), {});
    client.setup(QString(), server.url(QStringLiteral("/capture/")));
    client.capture(QStringLiteral("no key"), {});
    client.setup(QStringLiteral("key"), QUrl(QStringLiteral("file:///tmp/events")));
    client.capture(QStringLiteral("not a web endpoint"), {});
    client.setup(QStringLiteral("key"), server.url(QStringLiteral("/capture/")));
    client.capture(QStringLiteral("sent"), {});

    QTRY_COMPARE(server.requests.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(server.requests.first().body).object().value("event").toString(),
              QStringLiteral("sent"));
}

TEST(HttpAnalyticsClient, RefusedDeliveryIsOneLogLine)
{
    // Every answer from this server is status 500.
    IngestionServer server(500);
    FakeClock clock;
    HttpAnalyticsClient client(clock, postUsageEvent);
    client.setup(QStringLiteral("key"), server.url(QStringLiteral("/capture/")));
    LogCapture log;
    client.capture(QStringLiteral("feature_usage"), {{"feature", "x"}});
    // The log line names the event that failed.
    QTRY_VERIFY(log.contains("Usage event not delivered: feature_usage"));
}

} // namespace
