#include "ai/network/OpenAIConfiguration.h"

#include "ai/APIKey.h"
#include "ai/KeyMasking.h"
#include "ai/ServiceEnvironment.h"
#include "ai/ServiceErrorMessage.h"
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
    // "https://host" would make a host named "https" of it; after a "#" or "?" the program's own path
    // would be no path at all, and the request would go to the setting's; before an "@" stands no host
    // but user information, and the key would go to the host after it.
    if (host.contains(QLatin1String("://")) || host.contains(QLatin1Char('#')) || host.contains(QLatin1Char('?'))
        || host.contains(QLatin1Char('@')))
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

QString OpenAIConfiguration::doubledVersionNote() const
{
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    QString prefix = host.sliced(slash);
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    if (!prefix.endsWith(QLatin1String("/v1")))
        return QString();
    return QStringLiteral("The setting \"%1\" (in %2) ends in \"/v1\", which the program adds itself: the request "
                          "went to \"%3/v1/…\". Leave \"/v1\" out of the setting.")
        .arg(Keys::OpenAIAPIHost.name, settingsFile, prefix);
}

QString OpenAIConfiguration::refusal(int status, const QByteArray& reason, const QByteArray& body) const
{
    QString message = refusalMessage(status, reason, body, settingsFile);
    const QString doubledVersion = status == 404 ? doubledVersionNote() : QString();
    if (!doubledVersion.isEmpty())
        message += (message.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) + doubledVersion;
    // Some services repeat the whole key they refused.
    return withKeyMasked(message, token);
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
