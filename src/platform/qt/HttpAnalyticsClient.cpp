/*
 * Turns each captured event into one compact JSON body and hands it to the injected post function.
 * The body holds the key, the event name, the properties with the run's distinct id added, and a
 * UTC timestamp with milliseconds. setup only stores the key and endpoint, so events before it are
 * dropped.
 */
#include "platform/qt/HttpAnalyticsClient.h"

#include "platform/Clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

HttpAnalyticsClient::HttpAnalyticsClient(const Clock& clock, Post post)
    : m_clock(clock)
    , m_post(std::move(post))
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
    // Inserted after the caller's properties, so a caller's own "distinct_id" is overwritten.
    eventProperties.insert(QStringLiteral("distinct_id"), m_distinctId);
    const QJsonObject body{
        {QStringLiteral("api_key"), m_projectKey},
        {QStringLiteral("event"), event},
        {QStringLiteral("properties"), eventProperties},
        {QStringLiteral("timestamp"), m_clock.now().toUTC().toString(Qt::ISODateWithMs)},
    };

    m_post(m_endpoint, QJsonDocument(body).toJson(QJsonDocument::Compact), event);
}
