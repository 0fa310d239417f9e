#pragma once

#include "platform/AnalyticsClient.h"

#include <QByteArray>

#include <functional>

class Clock;

// Sends each event at once as a JSON POST to the ingestion endpoint, through `post` (given the
// endpoint, the body and the event's name), which delivers it and reports its failures itself.
// Without a project key, or without an http(s) endpoint, it sends nothing.
class HttpAnalyticsClient final : public AnalyticsClient {
public:
    using Post = std::function<void(const QUrl& endpoint, const QByteArray& body, const QString& event)>;

    HttpAnalyticsClient(const Clock& clock, Post post);

    void setup(const QString& projectKey, const QUrl& endpoint) override;
    void capture(const QString& event, const QMap<QString, QString>& properties) override;

private:
    const Clock& m_clock;
    Post m_post;
    QString m_projectKey;
    QUrl m_endpoint;
    // Anonymous and new each run: events of one run belong together, and nothing more is known.
    QString m_distinctId;
};
