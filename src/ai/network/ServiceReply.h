#pragma once

#include "ai/network/EnvironmentProxy.h"
#include "ai/network/ResponseHead.h"
#include "ai/network/ServiceRequest.h"

#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <memory>

class CurlMulti;

// One request to a service, over a connection of its own, made with libcurl on the thread that made
// the reply and driven by that thread's event loop: neither the name lookup nor the TLS handshake
// blocks it. Every request to a service goes this way, under one set of rules:
// - the proxy of the environment (EnvironmentProxy), through a CONNECT tunnel for https; the
//   request's headers go to the service alone;
// - over TLS, the certificate authorities of CertificateTrust, read before the first connection;
// - a redirect is followed only within the origin the request went to (sameOrigin), 10 times at
//   most, 301, 302 and 303 turning the POST into a GET; one anywhere else ends the reply, so that
//   the key never goes there;
// - a body in gzip or deflate is decoded, asked for or not; one in another encoding, or in two, ends
//   the reply unread;
// - a body framed by the connection's end ends there, at TLS's close_notify too, and our side of the
//   connection is closed then; one that a fault of the connection (a reset) ended says so;
// - nothing is held unbounded, in bytes as decoded: a head over 64 KiB, or more than 64 MiB of body
//   not read, ends the reply with an error; a refusal (a status outside 2xx) keeps the first 1 MiB
//   of its body and ends there; a proxy's refusal to open a tunnel is not read past its status, and
//   its head is held to 64 KiB as well;
// - no turn of the loop takes more than 1 MiB of body, as decoded, and curl reads 4 KiB at a time: the
//   rest waits, in the connection or as decoded from the last read, for the next turns, each after
//   `bodyReceived` has been handled; a caller's own caps thus apply as the body comes;
// - no connection within 30 s (or the time-out when shorter), or, once connected, nothing moving for
//   the request's time-out, ends it.
// A request whose header holds a line break is not sent. An HTTP status is never an error. Starts on
// the next turn of the loop, so the caller connects first; may be deleted at any time, from its own
// signals too, which ends the transfer.
class ServiceReply : public QObject {
    Q_OBJECT
public:
    explicit ServiceReply(ServiceRequest request, QObject* parent = nullptr);
    ~ServiceReply() override;

    // The final answer's status and reason: 0 and empty until its head came.
    int status() const { return m_head.isComplete() ? m_head.status() : 0; }
    QByteArray reason() const { return m_head.isComplete() ? m_head.reason() : QByteArray(); }
    // A field of the answer's head ("Content-Type"); empty when it has none.
    QByteArray header(QByteArrayView name) const { return m_head.isComplete() ? m_head.field(name) : QByteArray(); }
    // The status is outside 2xx.
    bool isRefused() const;
    // The body that came and has not been read yet.
    QByteArray readAll() { return std::exchange(m_body, {}); }
    // Why the reply failed, in words for the user; empty when it did not.
    const QString& error() const { return m_error; }
    // How the connection failed where it ended a body framed by its end, a reset rather than a close,
    // in words for the user; empty otherwise. The reply is complete all the same: only what the body
    // says can tell whether it is whole.
    const QString& connectionFault() const { return m_connectionFault; }
    // Ends the transfer at once; `finished` does not follow.
    void abort();

signals:
    void bodyReceived();
    // Once: the answer is complete, or the reply failed.
    void finished();

private:
    enum class Cut { None, HeadTooLarge, ProxyHeadTooLarge, UnreadEncoding, BodyTooLarge, RefusalKept };

    void begin();
    void send();
    void setOptions(CURL* easy);
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int onConnected(void* self, char* remoteAddress, char* localAddress, int remotePort, int localPort);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    size_t receive(QByteArrayView bytes);
    // The head asks for a redirect: a redirect status with a Location.
    bool redirects() const;
    void advance();
    // Lets curl go on with a transfer paused for the turn's measure of body.
    void resume();
    // Follows the redirect the head asks for, or ends the reply over it; false when it asks for none.
    bool redirected();
    void end(CURLcode result);
    void complete();
    void fail(const QString& error);
    void release();

    ServiceRequest m_request;
    bool m_post = true;
    int m_redirectsLeft = 10;
    EnvironmentProxy m_proxy;
    std::unique_ptr<CurlMulti> m_multi;
    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;
    char m_curlError[CURL_ERROR_SIZE] = {};
    ResponseHead m_head;
    bool m_headTaken = false;
    QByteArray m_body;
    qsizetype m_refusalKept = 0;
    bool m_connected = false;
    bool m_bodyCame = false;
    bool m_moved = false;
    curl_off_t m_uploaded = 0;
    Cut m_cut = Cut::None;
    qsizetype m_takenThisTurn = 0;
    bool m_paused = false;
    QTimer m_resume;
    QTimer m_silence;
    bool m_finished = false;
    QString m_error;
    QString m_connectionFault;
};
