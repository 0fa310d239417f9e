#include "ai/network/OpenAIConfiguration.h"

#include "ai/APIKey.h"
#include "ai/ServiceEnvironment.h"
#include "ai/network/OriginRedirects.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QJsonDocument>
#include <QJsonObject>

OpenAIConfiguration OpenAIConfiguration::make(const ServiceEnvironment& environment)
{
    OpenAIConfiguration configuration;
    configuration.token = resolveAPIKey(*environment.settings);
    configuration.host = environment.settings->get(Keys::OpenAIAPIHost);
    if (configuration.host.isEmpty())
        configuration.host = Keys::OpenAIAPIHost.defaultValue;
    configuration.port = environment.port;
    configuration.scheme = environment.scheme;
    configuration.timeoutInterval = environment.timeout;
    configuration.settingsFile = environment.settings->filePath();
    return configuration;
}

QUrl OpenAIConfiguration::url(const QString& path) const
{
    // "https://host" would make a host named "https" of it.
    if (host.contains(QLatin1String("://")))
        return QUrl();
    // The scheme's own port is left out, so the Host header names the bare host.
    const QString authority = port == defaultPort(scheme) ? host : host + QLatin1Char(':') + QString::number(port);
    // Parsed from text, strictly: setting the parts one by one would silently drop a bad host.
    const QUrl address(scheme + QStringLiteral("://") + authority + basePath + path, QUrl::StrictMode);
    if (address.host().isEmpty())
        return QUrl();
    return address;
}

QString OpenAIConfiguration::addressProblem() const
{
    return QStringLiteral(
               "The setting \"%1\" (in %2) holds \"%3\", which is not a host name. Write the service's host "
               "name without \"https://\" or \"http://\", with a port and a path prefix after it where the "
               "service needs them, as in \"api.openai.com\", \"localhost:11434\" or \"example.com/openai\". "
               "The program adds \"/v1/…\" itself: \"example.com/v1\" would post to "
               "\"/v1/v1/chat/completions\".")
        .arg(Keys::OpenAIAPIHost.name, settingsFile, host);
}

ServiceRequest OpenAIConfiguration::jsonRequest(const QString& path, const QJsonObject& body) const
{
    ServiceRequest request;
    request.url = url(path);
    request.headers = {{"Authorization", "Bearer " + token.toUtf8()}, {"Content-Type", "application/json"}};
    for (auto header = customHeaders.cbegin(); header != customHeaders.cend(); ++header)
        request.headers.append(qMakePair(header.key().toUtf8(), header.value().toUtf8()));
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.timeout = timeoutInterval;
    return request;
}
