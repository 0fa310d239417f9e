#pragma once

#include "platform/AnalyticsClient.h"

#include <QNetworkAccessManager>
#include <QObject>

class Clock;

// Sends each event at once as a JSON POST to the ingestion endpoint. Without a project key, or
// without an http(s) endpoint, it sends nothing.
class HttpAnalyticsClient final : public QObject, public AnalyticsClient {
    Q_OBJECT
public:
    explicit HttpAnalyticsClient(const Clock& clock, QObject* parent = nullptr);

    void setup(const QString& projectKey, const QUrl& endpoint) override;
    void capture(const QString& event, const QMap<QString, QString>& properties) override;

private:
    const Clock& m_clock;
    QNetworkAccessManager m_network;
    QString m_projectKey;
    QUrl m_endpoint;
    // Anonymous and new each run: events of one run belong together, and nothing more is known.
    QString m_distinctId;
};
