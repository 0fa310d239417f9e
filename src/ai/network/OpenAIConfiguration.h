#pragma once

#include "ai/network/ServiceRequest.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>

class QJsonObject;
struct ServiceEnvironment;

// How the chat-completions client reaches the service.
struct OpenAIConfiguration {
    QString token; // sent as the bearer key
    QString host;  // a host name, with a port and a path prefix where the service needs them
    QString basePath;
    int port = 443;
    QString scheme = QStringLiteral("https");
    std::chrono::milliseconds timeoutInterval{60'000};
    QMap<QString, QString> customHeaders;
    QString settingsFile; // where the user sets the key

    // The key of resolveAPIKey, the host setting (the public host when it is empty), and the
    // environment's scheme, port and time-out.
    static OpenAIConfiguration make(const ServiceEnvironment& environment);

    // The address of `path` on the service; invalid when the host does not form an address, a host
    // with a scheme of its own included.
    QUrl url(const QString& path) const;

    // What the user reads when the host does not form an address: the setting, what it holds, and the
    // form it takes.
    QString addressProblem() const;

    // Why a request may have found nothing (404) when the host setting's path ends in "/v1", which the
    // program adds itself; empty for any other host.
    QString doubledVersionNote() const;

    // The service's refusal (`status` and its `body`) in the words a user is shown: refusalMessage's,
    // with the key masked and, after a 404, the note on a doubled "/v1".
    QString refusal(int status, const QByteArray& reason, const QByteArray& body) const;

    // A JSON POST of `body` to `path`, carrying the bearer key and the extra headers, ended by the
    // time-out.
    ServiceRequest jsonRequest(const QString& path, const QJsonObject& body) const;
};
