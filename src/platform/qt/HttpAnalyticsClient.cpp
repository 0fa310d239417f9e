#include "platform/qt/HttpAnalyticsClient.h"

#include "base/CertificateTrust.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUuid>

HttpAnalyticsClient::HttpAnalyticsClient(const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_distinctId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

void HttpAnalyticsClient::setup(const QString& projectKey, const QUrl& endpoint)
{
    m_projectKey = projectKey;
    m_endpoint = endpoint;
}

void HttpAnalyticsClient::capture(const QString& event, const QMap<QString, QString>& properties)
{
    const QString scheme = m_endpoint.scheme();
    if (m_projectKey.isEmpty() || !m_endpoint.isValid() || (scheme != u"https" && scheme != u"http"))
        return;

    QJsonObject eventProperties;
    for (auto it = properties.begin(); it != properties.end(); ++it)
        eventProperties.insert(it.key(), it.value());
    eventProperties.insert(QStringLiteral("distinct_id"), m_distinctId);
    const QJsonObject body{
        {QStringLiteral("api_key"), m_projectKey},
        {QStringLiteral("event"), event},
        {QStringLiteral("properties"), eventProperties},
        {QStringLiteral("timestamp"), m_clock.now().toUTC().toString(Qt::ISODateWithMs)},
    };

    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(30'000);
    // The first events come at start-up: the certificates are read meanwhile, off the GUI thread.
    afterCertificateTrustFor(m_endpoint, this, [this, request, body, event] {
        QNetworkReply* reply = m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        connect(reply, &QNetworkReply::finished, reply, [reply, event] {
            if (reply->error() != QNetworkReply::NoError)
                logWarning(QStringLiteral("Usage event not delivered: ") + event + QStringLiteral(": ")
                           + reply->errorString());
            reply->deleteLater();
        });
    });
}
