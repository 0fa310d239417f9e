#pragma once

#include <QString>
#include <QUrl>

// Requests to the service carry its key, so a redirect is followed only within the origin (scheme,
// host and port) the request was sent to.
bool sameOrigin(const QUrl& one, const QUrl& other);

// What the user reads about a redirect that was not followed.
QString refusedRedirectMessage(const QUrl& target);
