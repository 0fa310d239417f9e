#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;
class QObject;

// Requests to the service carry its key, so a redirect is followed only within the origin (scheme,
// host and port) the request was sent to. The request must ask for its redirects to be checked
// (QNetworkRequest::UserVerifiedRedirectPolicy). A redirect anywhere else is not followed:
// `onRefused` gets its target and must end the reply. Nothing is called once `context` is gone.
void followRedirectsWithinOrigin(QNetworkReply* reply, QObject* context,
                                 std::function<void(const QUrl& target)> onRefused);

// What the user reads about a redirect that was not followed.
QString refusedRedirectMessage(const QUrl& target);
