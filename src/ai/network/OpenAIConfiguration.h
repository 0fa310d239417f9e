#pragma once

#include <QMap>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <chrono>

struct ServiceEnvironment;

// How the chat-completions client reaches the service.
struct OpenAIConfiguration {
    QString token; // sent as the bearer key
    QString host;
    QString basePath;
    int port = 443;
    QString scheme = QStringLiteral("https");
    std::chrono::milliseconds timeoutInterval{60'000};
    QMap<QString, QString> customHeaders;
    QString settingsFile; // where the user sets the key

    // The key of resolveAPIKey, the host setting (the public host when it is empty), and the
    // environment's scheme, port and time-out.
    static OpenAIConfiguration make(const ServiceEnvironment& environment);

    // The address of `path` on the service; invalid when the host does not form an address.
    QUrl url(const QString& path) const;

    // A JSON POST to `path` carrying the bearer key and the extra headers; each of its redirects waits
    // to be checked (see followRedirectsWithinOrigin).
    QNetworkRequest jsonRequest(const QString& path) const;
};
