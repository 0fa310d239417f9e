#include "ai/network/OpenAIConfiguration.h"

#include "ai/APIKey.h"
#include "ai/ServiceEnvironment.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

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
    // The scheme's own port is left out, so the Host header names the bare host.
    const bool schemePort = (scheme == QLatin1String("https") && port == 443)
        || (scheme == QLatin1String("http") && port == 80);
    const QString authority = schemePort ? host : host + QLatin1Char(':') + QString::number(port);
    // Parsed from text, strictly: setting the parts one by one would silently drop a bad host.
    const QUrl address(scheme + QStringLiteral("://") + authority + basePath + path, QUrl::StrictMode);
    if (address.host().isEmpty())
        return QUrl();
    return address;
}

QNetworkRequest OpenAIConfiguration::jsonRequest(const QString& path) const
{
    QNetworkRequest request(url(path));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    for (auto header = customHeaders.cbegin(); header != customHeaders.cend(); ++header)
        request.setRawHeader(header.key().toUtf8(), header.value().toUtf8());
    return request;
}
