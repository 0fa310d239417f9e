#include "ai/network/ServiceReply.h"

#include <QNetworkAccessManager>
#include <QSslSocket>
#include <QTimer>

#include <cstring>

namespace {

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isHttps(const QUrl& url)
{
    return url.scheme() == QLatin1String("https");
}

// Headers this reply writes itself, whatever the request says.
bool isFraming(const QByteArray& name)
{
    for (const char* own : {"Host", "Content-Length", "Transfer-Encoding", "Connection"}) {
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool breaksLine(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

QNetworkReply::NetworkError networkError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

} // namespace

ServiceReply::ServiceReply(const QNetworkRequest& request, const QByteArray& body, QObject* parent)
    : QNetworkReply(parent)
    , m_body(body)
    , m_redirectsLeft(request.maximumRedirectsAllowed())
{
    setRequest(request);
    setUrl(request.url());
    setOperation(QNetworkAccessManager::PostOperation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    connect(this, &QNetworkReply::redirectAllowed, this, &ServiceReply::followRedirect);
    // As with Qt's replies, the caller connects to the reply before anything can happen.
    QTimer::singleShot(0, this, &ServiceReply::connectToService);
}

void ServiceReply::abort()
{
    if (isFinished())
        releaseSocket();
    else
        finishWith(OperationCanceledError, QStringLiteral("Operation canceled"));
}

qint64 ServiceReply::bytesAvailable() const
{
    return m_unread.size() + QNetworkReply::bytesAvailable();
}

qint64 ServiceReply::readData(char* data, qint64 maxSize)
{
    if (m_unread.isEmpty())
        return isFinished() ? -1 : 0;
    const qsizetype count = std::min<qint64>(maxSize, m_unread.size());
    std::memcpy(data, m_unread.constData(), count);
    m_unread.remove(0, count);
    return count;
}

void ServiceReply::connectToService()
{
    if (isFinished())
        return;
    const QUrl address = url();
    if (address.scheme() != QLatin1String("http") && !isHttps(address)) {
        finishWith(ProtocolUnknownError, QStringLiteral("Protocol \"%1\" is unknown").arg(address.scheme()));
        return;
    }
    if (!requestHead()) {
        finishWith(ProtocolInvalidOperationError,
                   QStringLiteral("A header of the request holds a line break; the request was not sent."));
        return;
    }
    m_socket = new QSslSocket(this);
    connect(m_socket, &QAbstractSocket::readyRead, this, &ServiceReply::readSocket);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &ServiceReply::socketFailed);
    connect(m_socket, &QAbstractSocket::disconnected, this, &ServiceReply::connectionEnded);
    connect(m_socket, &QAbstractSocket::bytesWritten, this, [this](qint64 written) {
        m_sent += written;
        emit uploadProgress(m_sent, m_requestSize);
    });
    const quint16 port = address.port(isHttps(address) ? 443 : 80);
    if (isHttps(address)) {
        connect(m_socket, &QSslSocket::encrypted, this, &ServiceReply::sendRequest);
        m_socket->connectToHostEncrypted(address.host(), port);
    } else {
        connect(m_socket, &QAbstractSocket::connected, this, &ServiceReply::sendRequest);
        m_socket->connectToHost(address.host(), port);
    }
}

std::optional<QByteArray> ServiceReply::requestHead() const
{
    const QUrl address = url();
    QByteArray target = address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray head = m_verb + ' ' + target
        + " HTTP/1.1\r\nHost: " + address.authority(QUrl::FullyEncoded | QUrl::RemoveUserInfo).toLatin1() + "\r\n";
    const QNetworkRequest& sent = request();
    for (const QByteArray& name : sent.rawHeaderList()) {
        if (isFraming(name))
            continue;
        const QByteArray value = sent.rawHeader(name);
        // A key pasted with its line break would otherwise end the head early and start another.
        if (breaksLine(name) || breaksLine(value))
            return std::nullopt;
        head += name + ": " + value + "\r\n";
    }
    if (!sent.hasRawHeader("User-Agent"))
        head += "User-Agent: QuillmothAI\r\n";
    if (m_verb == "POST")
        head += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    return head + "\r\n";
}

void ServiceReply::sendRequest()
{
    const QByteArray bytes = *requestHead() + m_body;
    m_sent = 0;
    m_requestSize = bytes.size();
    m_socket->write(bytes);
}

void ServiceReply::readSocket()
{
    if (isFinished() || !m_socket)
        return;
    const bool hadHead = m_reader.hasHead();
    const QByteArray body = m_reader.feed(m_socket->readAll());
    if (!hadHead && m_reader.hasHead() && !takeHead())
        return;
    if (isFinished())
        return; // the caller aborted on the head
    if (!body.isEmpty()) {
        m_unread.append(body);
        emit readyRead();
    }
    if (isFinished())
        return; // the caller aborted while reading
    if (m_reader.state() == HttpResponseReader::State::Complete)
        complete();
    else if (m_reader.state() == HttpResponseReader::State::Failed)
        finishWith(ProtocolFailure, m_reader.error());
}

bool ServiceReply::takeHead()
{
    const int status = m_reader.status();
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, m_reader.reason());
    QByteArray location;
    for (const auto& [name, value] : m_reader.headers()) {
        if (name.compare("Location", Qt::CaseInsensitive) == 0)
            location = value;
    }
    const bool userVerified = request().attribute(QNetworkRequest::RedirectPolicyAttribute).toInt()
        == QNetworkRequest::UserVerifiedRedirectPolicy;
    if (!isRedirect(status) || location.isEmpty() || !userVerified) {
        for (const auto& [name, value] : m_reader.headers()) {
            const QByteArray earlier = rawHeader(name);
            setRawHeader(name, earlier.isEmpty() ? value : earlier + ", " + value);
        }
        emit metaDataChanged();
        return true;
    }
    const QUrl target = url().resolved(QUrl::fromEncoded(location));
    setAttribute(QNetworkRequest::RedirectionTargetAttribute, target);
    if (m_redirectsLeft-- <= 0) {
        finishWith(TooManyRedirectsError, QStringLiteral("Too many redirects"));
        return false;
    }
    // The redirect's own body is not wanted, nor its connection.
    releaseSocket();
    m_redirectStatus = status;
    m_redirectTarget = target;
    emit redirected(target);
    return false;
}

void ServiceReply::followRedirect()
{
    if (isFinished() || m_redirectTarget.isEmpty())
        return;
    if (m_redirectStatus != 307 && m_redirectStatus != 308) {
        m_verb = QByteArrayLiteral("GET");
        m_body.clear();
        setOperation(QNetworkAccessManager::GetOperation);
    }
    QNetworkRequest next = request();
    next.setUrl(m_redirectTarget);
    setRequest(next);
    setUrl(m_redirectTarget);
    m_redirectTarget.clear();
    // The redirect's status is not the answer's: a failure on the way there is reported as itself.
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, QVariant());
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QVariant());
    m_reader = HttpResponseReader();
    connectToService();
}

void ServiceReply::socketFailed(QAbstractSocket::SocketError error)
{
    if (isFinished() || !m_socket)
        return;
    // TLS's close_notify, the socket's close and a reset all come as the remote host closing.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        connectionEnded();
        return;
    }
    const QString detail = m_socket->errorString();
    finishWith(networkError(error),
               error == QAbstractSocket::SslHandshakeFailedError ? QStringLiteral("SSL handshake failed: ") + detail
                                                                 : detail);
}

void ServiceReply::connectionEnded()
{
    QSslSocket* const ended = m_socket;
    if (isFinished() || !ended)
        return;
    readSocket(); // what came before the end
    if (isFinished() || m_socket != ended)
        return; // finished by what came, or moved on to a redirect's target
    m_reader.endOfInput();
    if (m_reader.state() == HttpResponseReader::State::Complete)
        complete();
    else
        finishWith(RemoteHostClosedError, m_reader.error());
}

void ServiceReply::complete()
{
    // Closed, not dropped: a server that waits for our end of the connection gets it (after the
    // server's close_notify, Qt's socket sends none of its own, only its close).
    m_socket->disconnect(this);
    m_socket->disconnectFromHost();
    m_socket = nullptr;
    setFinished(true);
    emit finished();
}

void ServiceReply::finishWith(NetworkError error, const QString& errorText)
{
    releaseSocket();
    m_redirectTarget.clear();
    setError(error, errorText);
    setFinished(true);
    emit errorOccurred(error);
    emit finished();
}

void ServiceReply::releaseSocket()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->abort();
    // Not deleted here: this may run inside one of the socket's own signals.
    m_socket->deleteLater();
    m_socket = nullptr;
}
