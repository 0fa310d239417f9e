/*
 * Records setup calls and captured events: setup keeps the last key and endpoint and counts its
 * calls, and capture appends each event in order.
 */
#pragma once

#include "platform/AnalyticsClient.h"

#include <QList>

// Records what it is given.
class FakeAnalyticsClient final : public AnalyticsClient {
public:
    struct Event {
        QString name;
        QMap<QString, QString> properties;
        // Defaulted equality lets a test compare whole event lists at once.
        bool operator==(const Event&) const = default;
    };

    void setup(const QString& key, const QUrl& url) override
    {
        projectKey = key;
        endpoint = url;
        ++setupCount;
    }
    void capture(const QString& event, const QMap<QString, QString>& properties) override
    {
        events.append({event, properties});
    }

    QString projectKey;
    QUrl endpoint;
    int setupCount = 0;
    QList<Event> events;
};
