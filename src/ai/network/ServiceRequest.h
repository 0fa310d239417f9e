#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <chrono>

// What is sent to a service: a POST of `body` to `url` (see ServiceReply).
struct ServiceRequest {
    QUrl url;
    // Besides those of the connection, which the reply writes itself.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Of silence: a transfer that keeps moving is never cut off, one where nothing moves this long is.
    std::chrono::milliseconds timeout{60'000};
};
