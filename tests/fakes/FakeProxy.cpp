/*
 * Accepts clients on loopback and collects each one's bytes until its head is complete. It then
 * records the head and acts on the request line. An absolute-form request is rewritten to origin
 * form and forwarded. A CONNECT is tunnelled, or answered as `connect` says. relay() resolves the
 * host only through the name table, opens an upstream socket owned by the client socket, and
 * copies bytes and closes both ways.
 */
#include "fakes/FakeProxy.h"

#include "fakes/HeaderFields.h"

#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A null TLS configuration means plain TCP; otherwise a QSslServer does the handshake with `tls`.
FakeProxy::FakeProxy(QMap<QString, QHostAddress> names, const QSslConfiguration& tls)
    : m_names(std::move(names))
    , m_overTls(!tls.isNull())
{
    if (m_overTls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(tls);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] { accept(); });
    // No port is given, so any free loopback port is taken, and port() reads it back.
    m_server->listen(QHostAddress::LocalHost);
}

FakeProxy::~FakeProxy()
{
    // Closing sockets still report to this proxy: silence them while its members still exist.
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>())
        socket->disconnect();
    // Deleting the server deletes its client sockets, and with them their upstream sockets and
    // timers.
    m_server.reset();
}

quint16 FakeProxy::port() const
{
    return m_server->serverPort();
}

QByteArray FakeProxy::address() const
{
    return (m_overTls ? "https://127.0.0.1:" : "http://127.0.0.1:") + QByteArray::number(port());
}

void FakeProxy::accept()
{
    // One signal can stand for several waiting connections, so all of them are taken.
    while (QTcpSocket* client = m_server->nextPendingConnection()) {
        // Parented to the server so the destructor can find every open client.
        client->setParent(m_server.get());
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] { readHead(client); });
        QObject::connect(client, &QTcpSocket::disconnected, client, [this, client] {
            // Drops the partial head of a client that left before finishing it.
            m_pending.remove(client);
            client->deleteLater();
        });
    }
}

void FakeProxy::readHead(QTcpSocket* client)
{
    // A head can arrive in several reads, so the bytes build up here until the blank line appears.
    QByteArray& buffer = m_pending[client];
    buffer += client->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    // From here the relay owns the client's later bytes; they stay in the socket until the
    // upstream side is connected.
    QObject::disconnect(client, &QTcpSocket::readyRead, nullptr, nullptr);
    const QByteArray bytes = m_pending.take(client);
    // Split on '\n' only, so each line keeps its '\r' until it is trimmed.
    const QList<QByteArray> lines = bytes.first(headEnd).split('\n');
    Request request{lines.first().trimmed(), headerFields(lines)};
    m_requests.append(request);
    const QList<QByteArray> parts = request.line.split(' ');
    if (parts.value(0) != "CONNECT") {
        // "POST http://host:port/path HTTP/1.1" goes on as "POST /path HTTP/1.1".
        const QUrl target = QUrl::fromEncoded(parts.value(1));
        const QByteArray line = parts.value(0) + ' ' + target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
            + ' ' + parts.value(2);
        // The rest of the buffer after the original first line (its CRLF, the fields, and any body
        // bytes already read) follows the rewritten line unchanged.
        relay(client, target.host(), static_cast<quint16>(target.port(80)), line + bytes.sliced(lines.first().size()));
        return;
    }
    // `connect` is read when each CONNECT head arrives, so a test can change it between requests.
    switch (connect) {
    case Connect::AskForCredentials:
        client->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
                      "Content-Length: 0\r\n\r\n");
        client->disconnectFromHost();
        return;
    case Connect::AskForCredentialsWithoutEnd:
        // The declared length is never reached: 64 KiB pieces of 'x' follow for as long as the
        // client takes them.
        writeWithoutEnd(client,
                        "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
                        "Content-Length: 1099511627776\r\n\r\n",
                        QByteArray(64 * 1024, 'x'));
        return;
    case Connect::Refuse:
        client->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
        client->disconnectFromHost();
        return;
    case Connect::EndlessHead:
        // No blank line ever ends the head; each piece is 4096 copies of a 14-byte field line.
        writeWithoutEnd(client, "HTTP/1.1 200 Connection established\r\n",
                        QByteArray("X-Padding: x\r\n").repeated(4096));
        return;
    case Connect::SlowHead: {
        client->write("HTTP/1.1 200 Connection established\r\n");
        // Parented to the client, so the timer stops and is deleted with the socket.
        auto* lines = new QTimer(client);
        QObject::connect(lines, &QTimer::timeout, client, [client] { client->write("X-Wait: 1\r\n"); });
        lines->start(100);
        return;
    }
    // The head is recorded, but nothing is written and the connection stays open until the client
    // leaves.
    case Connect::Stall:
        return;
    case Connect::Tunnel:
        break;
    }
    const QByteArray authority = parts.value(1);
    // "service.test:443" splits at the last colon into host "service.test" and port 443.
    const qsizetype colon = authority.lastIndexOf(':');
    // An empty first message marks a tunnel: relay answers 200 rather than forwarding a request.
    relay(client, QString::fromLatin1(authority.first(colon)), authority.sliced(colon + 1).toUShort(), QByteArray());
}

void FakeProxy::writeWithoutEnd(QTcpSocket* client, const QByteArray& head, const QByteArray& piece)
{
    // The connection is tied to the client socket, so the loop ends when that socket is deleted;
    // m_sent counts the head's bytes too.
    QObject::connect(client, &QTcpSocket::bytesWritten, client, [this, client, piece](qint64 written) {
        m_sent += written;
        if (client->bytesToWrite() == 0)
            client->write(piece);
    });
    // Writing the head is what starts the bytesWritten chain.
    client->write(head);
}

void FakeProxy::relay(QTcpSocket* client, const QString& host, quint16 port, const QByteArray& first)
{
    // A name missing from the table cannot be reached; the client is told so with a 502 and the
    // connection is closed.
    if (!m_names.contains(host)) {
        client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
        client->disconnectFromHost();
        return;
    }
    // Owned by the client socket, so it goes away with it.
    auto* upstream = new QTcpSocket(client);
    // The 200, or the forwarded first request, waits until upstream connects. The client's
    // readyRead is connected only now, so nothing is written to an unconnected socket. Bytes that
    // arrived in the meantime are passed on at once.
    QObject::connect(upstream, &QTcpSocket::connected, client, [client, upstream, first] {
        if (first.isEmpty())
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        else
            upstream->write(first);
        QObject::connect(client, &QTcpSocket::readyRead, upstream,
                         [client, upstream] { upstream->write(client->readAll()); });
        upstream->write(client->readAll());
    });
    QObject::connect(upstream, &QTcpSocket::readyRead, client,
                     [client, upstream] { client->write(upstream->readAll()); });
    // Either end's close is passed on to the other.
    QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    QObject::connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
    // If the upstream host cannot be reached, the client connection is closed without an answer.
    QObject::connect(upstream, &QTcpSocket::errorOccurred, client, [client] { client->disconnectFromHost(); });
    // The address comes from the table and the port from the request.
    upstream->connectToHost(m_names.value(host), port);
}
