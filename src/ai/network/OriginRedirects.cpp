#include "ai/network/OriginRedirects.h"

#include <QNetworkReply>

namespace {
bool sameOrigin(const QUrl& one, const QUrl& other)
{
    const auto defaultPort = [](const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; };
    return one.scheme() == other.scheme() && one.host() == other.host()
        && one.port(defaultPort(one)) == other.port(defaultPort(other));
}
} // namespace

void followRedirectsWithinOrigin(QNetworkReply* reply, QObject* context,
                                 std::function<void(const QUrl& target)> onRefused)
{
    QObject::connect(reply, &QNetworkReply::redirected, context,
                     [reply, onRefused = std::move(onRefused)](const QUrl& target) {
                         const QUrl from = reply->request().url();
                         const QUrl resolved = from.resolved(target);
                         if (sameOrigin(from, resolved))
                             emit reply->redirectAllowed();
                         else
                             onRefused(resolved);
                     });
}

QString refusedRedirectMessage(const QUrl& target)
{
    return QStringLiteral("The service redirected the request to %1; it was not followed, so the API key was not "
                          "sent there.")
        .arg(target.toDisplayString(QUrl::RemoveUserInfo));
}
