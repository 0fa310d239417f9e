#pragma once

#include <QString>
#include <QUrl>

// The port a URL of `scheme` reaches when it names none: 443 for https, 80 for http, -1 for others.
int defaultPort(QStringView scheme);

// Requests to the service carry its key, so a redirect is followed only within the origin (scheme,
// host and port) the request was sent to.
bool sameOrigin(const QUrl& one, const QUrl& other);

// What the user reads about a redirect that was not followed.
QString refusedRedirectMessage(const QUrl& target);
