#include "ai/network/TransferFailure.h"

#include "ai/network/OriginRedirects.h"

#include <cerrno>

namespace {

QString withDetail(const QString& message, const QString& detail)
{
    return detail.isEmpty() ? message + QLatin1Char('.') : message + QStringLiteral(": ") + detail;
}

QString seconds(std::chrono::milliseconds interval)
{
    return QString::number(interval.count() / 1000.0) + QStringLiteral(" s");
}

} // namespace

QString TransferFailure::message() const
{
    const QString host = url.host();
    const QString hostAndPort = host + QLatin1Char(':') + QString::number(url.port(defaultPort(url.scheme())));
    const QString proxyName = QStringLiteral("the proxy ") + proxy.shown();
    const bool proxied = !proxy.address.isEmpty();
    // curl's words may quote the proxy's address whole, its password included.
    const QString curlWords = proxy.withoutCredentials(detail);
    if (proxied && !proxy.isReadable())
        return QStringLiteral("The request to ") + hostAndPort + QStringLiteral(" failed: the address of ") + proxyName
            + QStringLiteral(" could not be read. In the variable, a \"#\", \"/\", \"?\" or \"@\" of the user "
                             "name or password goes %-encoded (as %23, %2F, %3F and %40), and only an IPv6 "
                             "address goes in brackets.")
            + (proxy.hasKnownScheme()
                   ? QString()
                   : QStringLiteral(" Its scheme is http, https, socks4, socks4a, socks5 or socks5h."));
    // The proxy's refusal to open a tunnel comes as a failure to receive.
    if (proxied && proxyStatus >= 300) {
        const bool credentialsRefused = proxyStatus == 407 || proxyStatus == 401;
        if (credentialsRefused && proxy.carriesCredentials())
            return QStringLiteral("The request was refused by %1: it did not accept the user name and password in the "
                                  "variable (HTTP status %2).")
                .arg(proxyName)
                .arg(proxyStatus);
        if (credentialsRefused)
            return QStringLiteral("The request was refused by %1: it asks for a user name and password (HTTP status "
                                  "%2), which go in the variable as http://user:password@host:port.")
                .arg(proxyName)
                .arg(proxyStatus);
        return QStringLiteral("The request was refused by %1: it would not open a connection to %2 (HTTP status %3).")
            .arg(proxyName, hostAndPort)
            .arg(proxyStatus);
    }
    const QString through = proxied ? QStringLiteral(" through ") + proxyName : QString();
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("The host \"%1\" was not found.").arg(host);
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("The host of %1 was not found.").arg(proxyName);
    case CURLE_COULDNT_CONNECT: {
        const QString peer = proxied ? proxyName : hostAndPort;
        if (systemError == ECONNREFUSED)
            return QStringLiteral("The connection to %1 was refused.").arg(peer);
        return withDetail(QStringLiteral("No connection could be made to %1").arg(peer), curlWords);
    }
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("No connection to %1%2 within %3.").arg(hostAndPort, through, seconds(connectTimeout));
    case CURLE_PEER_FAILED_VERIFICATION: {
        // A proxy over TLS is verified before it is asked for a tunnel, so no answer to CONNECT means
        // it was the proxy's certificate.
        const bool proxyOverTls = proxy.address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
        const QString peer = proxyOverTls && proxyStatus == 0 ? proxyName : host;
        return withDetail(QStringLiteral("The certificate of %1 is not trusted").arg(peer), curlWords);
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return withDetail(QStringLiteral("The secure connection to %1%2 failed").arg(hostAndPort, through), curlWords);
    case CURLE_GOT_NOTHING:
        return QStringLiteral("%1 closed the connection%2 without an answer.").arg(hostAndPort, through);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return withDetail(
            answered ? QStringLiteral("The connection to %1 ended before the answer was complete").arg(hostAndPort)
                     : QStringLiteral("The connection to %1%2 ended before an answer came").arg(hostAndPort, through),
            curlWords);
    case CURLE_WEIRD_SERVER_REPLY:
        return withDetail(QStringLiteral("%1 did not answer in HTTP").arg(hostAndPort), curlWords);
    case CURLE_BAD_CONTENT_ENCODING:
        return withDetail(QStringLiteral("The answer of %1 could not be decoded").arg(host), curlWords);
    default:
        return withDetail(QStringLiteral("The request to %1%2 failed").arg(hostAndPort, through), curlWords);
    }
}

QString silenceMessage(const QUrl& url, std::chrono::milliseconds timeout)
{
    return QStringLiteral("The request timed out: nothing came from %1 for %2.").arg(url.host(), seconds(timeout));
}
