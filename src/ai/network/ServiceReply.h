#pragma once

#include "ai/network/HttpResponseReader.h"

#include <QAbstractSocket>
#include <QNetworkReply>

#include <optional>

class QSslSocket;

// A POST to the service over a connection of its own: HTTP/1.1 on one socket, on the thread that
// made the reply, asynchronous. Qt's own HTTP replies read on a thread of theirs and never see TLS's
// close_notify: a body framed by the connection's end then waits until the socket closes, and some
// servers keep it open until our close_notify comes back. Here the body ends at close_notify as at
// the socket's close, and our side of the connection is closed then.
//
// Starts on the next event-loop turn. An HTTP status is never an error(): callers read
// HttpStatusCodeAttribute. A redirect (301, 302, 303, 307, 308) is followed only once
// `redirectAllowed` is emitted for it, as under QNetworkRequest::UserVerifiedRedirectPolicy (301, 302
// and 303 turning the POST into a GET, as Qt does); otherwise it is the answer. A request whose
// header holds a line break is not sent.
class ServiceReply : public QNetworkReply {
    Q_OBJECT
public:
    ServiceReply(const QNetworkRequest& request, const QByteArray& body, QObject* parent = nullptr);

    void abort() override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void connectToService();
    std::optional<QByteArray> requestHead() const;
    void sendRequest();
    void readSocket();
    // Takes the answer's head; false when the answer goes no further (a redirect).
    bool takeHead();
    void followRedirect();
    void socketFailed(QAbstractSocket::SocketError error);
    void connectionEnded();
    void complete();
    void finishWith(NetworkError error, const QString& errorText);
    void releaseSocket();

    QByteArray m_verb = QByteArrayLiteral("POST");
    QByteArray m_body;
    QSslSocket* m_socket = nullptr;
    HttpResponseReader m_reader;
    QByteArray m_unread; // body bytes the caller has not read yet
    qint64 m_sent = 0;
    qint64 m_requestSize = 0;
    int m_redirectsLeft = 0;
    int m_redirectStatus = 0;
    QUrl m_redirectTarget; // awaiting `redirectAllowed`
};
