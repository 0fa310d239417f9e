#include "ai/network/OriginRedirects.h"

int defaultPort(QStringView scheme)
{
    if (scheme == u"https")
        return 443;
    if (scheme == u"http")
        return 80;
    return -1;
}

bool sameOrigin(const QUrl& one, const QUrl& other)
{
    return one.scheme() == other.scheme() && one.host() == other.host()
        && one.port(defaultPort(one.scheme())) == other.port(defaultPort(other.scheme()));
}

QString refusedRedirectMessage(const QUrl& target)
{
    return QStringLiteral("The service redirected the request to %1; it was not followed, so the API key was not "
                          "sent there.")
        .arg(target.toDisplayString(QUrl::RemoveUserInfo));
}
