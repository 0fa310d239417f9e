#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QSslConfiguration>
#include <QString>

#include <memory>

class QTcpServer;
class QTcpSocket;

// An HTTP proxy on 127.0.0.1 that resolves names from a table of its own, as a proxy does for a
// network whose names only it can resolve: CONNECT opens a tunnel to the host it names, any other
// request goes on to the host of its absolute address. Each request's head is recorded; CONNECT can
// be answered with a refusal instead, with an answer that never ends, or with nothing. Reached over
// plain TCP unless TLS is given.
class FakeProxy {
public:
    struct Request {
        QByteArray line;                      // "CONNECT service.test:443 HTTP/1.1"
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };
    enum class Connect {
        Tunnel,
        AskForCredentials,
        // A 407 whose body never ends, written as fast as the client reads.
        AskForCredentialsWithoutEnd,
        Refuse,
        // A head that never ends, written as fast as the client reads.
        EndlessHead,
        // A head that never ends, a line every 100 ms.
        SlowHead,
        Stall
    };

    explicit FakeProxy(QMap<QString, QHostAddress> names, const QSslConfiguration& tls = QSslConfiguration());
    ~FakeProxy();
    FakeProxy(const FakeProxy&) = delete;
    FakeProxy& operator=(const FakeProxy&) = delete;

    quint16 port() const;
    // "http://127.0.0.1:<port>" ("https://" over TLS), for a proxy variable.
    QByteArray address() const;
    QList<Request> requests() const { return m_requests; }
    // The bytes of its answers without end that its clients took.
    qint64 sentBytes() const { return m_sent; }

    Connect connect = Connect::Tunnel;

private:
    void accept();
    void readHead(QTcpSocket* client);
    // Writes `head`, then `piece` again each time the connection took the last.
    void writeWithoutEnd(QTcpSocket* client, const QByteArray& head, const QByteArray& piece);
    void relay(QTcpSocket* client, const QString& host, quint16 port, const QByteArray& first);

    std::unique_ptr<QTcpServer> m_server;
    QMap<QString, QHostAddress> m_names;
    bool m_overTls = false;
    QList<Request> m_requests;
    QMap<QTcpSocket*, QByteArray> m_pending;
    qint64 m_sent = 0;
};
