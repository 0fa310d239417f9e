#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

// The usage-analytics client: set up once with a project key and an ingestion endpoint, it records
// named events with text properties. Delivery is its own concern; callers learn nothing of failures.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void setup(const QString& projectKey, const QUrl& endpoint) = 0;
    virtual void capture(const QString& event, const QMap<QString, QString>& properties) = 0;
};
