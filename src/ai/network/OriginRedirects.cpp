#include "ai/network/OriginRedirects.h"

bool sameOrigin(const QUrl& one, const QUrl& other)
{
    const auto defaultPort = [](const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; };
    return one.scheme() == other.scheme() && one.host() == other.host()
        && one.port(defaultPort(one)) == other.port(defaultPort(other));
}

QString refusedRedirectMessage(const QUrl& target)
{
    return QStringLiteral("The service redirected the request to %1; it was not followed, so the API key was not "
                          "sent there.")
        .arg(target.toDisplayString(QUrl::RemoveUserInfo));
}
