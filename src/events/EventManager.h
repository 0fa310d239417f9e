#pragma once

#include "platform/NotificationCenter.h"
#include "platform/WebPageWindow.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUrl>

class AnalyticsClient;
class NotificationCenter;
class WebPageWindowFactory;

// Records every usage event of the application, and handles the notifications the desktop delivers.
// Creating it asks for permission to show notifications.
class EventManager : public QObject, public NotificationCenterDelegate {
    Q_OBJECT
public:
    EventManager(AnalyticsClient& analytics, NotificationCenter& notifications, WebPageWindowFactory& webPages,
                 QObject* parent = nullptr);

    // "feature_usage" with "feature" = `name`.
    void logFeatureUsage(const QString& name);
    // "AI_feature_usage" with "feature" = `name` and the other properties; `name` wins over a
    // "feature" among them.
    void logAIFeatureUsage(const QString& name, const QMap<QString, QString>& properties);

    // Opens a window on `url`; called for an opened notification that carries one.
    void showWebViewPopup(const QUrl& url);
    WebPageWindow* webViewWindowController() const { return m_webViewWindowController; }

    void handleAuthorizationResult(bool granted, const std::optional<QString>& error);

    int willPresentNotification(const DeliveredNotification& notification) override;
    void didReceiveNotificationResponse(const DeliveredNotification& notification,
                                        std::function<void()> completion) override;

private:
    void record(const QString& event, const QString& name, const QMap<QString, QString>& properties);

    AnalyticsClient& m_analytics;
    NotificationCenter& m_notifications;
    WebPageWindowFactory& m_webPages;
    QPointer<WebPageWindow> m_webViewWindowController;
};
