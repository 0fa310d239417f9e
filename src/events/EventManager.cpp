/*
 * Sends usage events to the analytics client and handles desktop notifications. The constructor
 * asks for notification permission, and handleAuthorizationResult makes the manager the
 * notification delegate only when permission is granted without an error. An opened notification
 * whose "url" is an http or https address opens a web page window later, on the main queue,
 * through showWebViewPopup.
 */
#include "events/EventManager.h"

#include "base/MainQueue.h"
#include "platform/AnalyticsClient.h"
#include "platform/Log.h"
#include "platform/WebPageWindow.h"

EventManager::EventManager(AnalyticsClient& analytics, NotificationCenter& notifications,
                           WebPageWindowFactory& webPages, QObject* parent)
    : QObject(parent)
    , m_analytics(analytics)
    , m_notifications(notifications)
    , m_webPages(webPages)
{
    // The answer may arrive after the manager has been destroyed; the guarded pointer is then null
    // and the answer is dropped.
    QPointer<EventManager> manager(this);
    m_notifications.requestAuthorization([manager](bool granted, std::optional<QString> error) {
        if (manager)
            manager->handleAuthorizationResult(granted, error);
    });
}

void EventManager::logFeatureUsage(const QString& name)
{
    record(QStringLiteral("feature_usage"), name, {});
}

void EventManager::logAIFeatureUsage(const QString& name, const QMap<QString, QString>& properties)
{
    record(QStringLiteral("AI_feature_usage"), name, properties);
}

void EventManager::record(const QString& event, const QString& name, const QMap<QString, QString>& properties)
{
    // "feature" goes in first and keys already present are skipped, so the name "chat" with
    // {feature: "x", model: "m"} gives {feature: "chat", model: "m"}.
    QMap<QString, QString> merged{{QStringLiteral("feature"), name}};
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (!merged.contains(it.key()))
            merged.insert(it.key(), it.value());
    }
    m_analytics.capture(event, merged);
    logInfo(QStringLiteral("Logged feature usage for: ") + name);
}

void EventManager::handleAuthorizationResult(bool granted, const std::optional<QString>& error)
{
    // An error takes precedence over granted, and the manager does not become the delegate.
    if (error) {
        logWarning(QStringLiteral("Error requesting notifications authorization: ") + *error);
        return;
    }
    if (!granted) {
        logInfo(QStringLiteral("Notification permissions denied."));
        return;
    }
    m_notifications.setDelegate(this);
    logInfo(QStringLiteral("Notification permissions granted."));
}

int EventManager::willPresentNotification(const DeliveredNotification&)
{
    return NotificationPresentation::banner | NotificationPresentation::sound;
}

void EventManager::didReceiveNotificationResponse(const DeliveredNotification& notification,
                                                  std::function<void()> completion)
{
    // Only a web address is opened: a payload must not point the window at local files or scripts.
    const QVariant value = notification.userInfo.value(QStringLiteral("url"));
    if (value.typeId() == QMetaType::QString) {
        const QUrl url(value.toString(), QUrl::StrictMode);
        if (url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty()) {
            QPointer<EventManager> manager(this);
            // The window opens on a later turn of the main queue, and only if the manager still
            // exists then.
            MainQueue::post([manager, url] {
                if (manager)
                    manager->showWebViewPopup(url);
            });
        }
    }
    // Called on every path, including ignored payloads.
    completion();
}

void EventManager::showWebViewPopup(const QUrl& url)
{
    WebPageWindow* window = m_webPages.makeWindow(QStringLiteral("QuillmothAI Notification"), QSize(800, 600));
    if (!window)
        return;
    window->load(url, std::chrono::seconds(60));
    // Only the latest window is remembered, and an earlier one is left open; the QPointer becomes
    // null if the window is destroyed.
    m_webViewWindowController = window;
    // With this as the context object, the connection ends when the manager is destroyed.
    connect(window, &WebPageWindow::willClose, this, [this] { m_webViewWindowController = nullptr; });
    window->showAndActivate();
    logInfo(QStringLiteral("Displayed web view popup with URL: ") + url.toString());
}
