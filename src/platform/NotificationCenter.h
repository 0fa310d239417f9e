#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// A notification that the desktop delivers to the application.
struct DeliveredNotification {
    QString identifier;
    QVariantMap userInfo;
};

// How a notification is shown while the application is in front (bits of the presentation options).
namespace NotificationPresentation {
constexpr int sound = 2;
constexpr int banner = 16;
} // namespace NotificationPresentation

class NotificationCenterDelegate {
public:
    virtual ~NotificationCenterDelegate() = default;
    // The presentation options for a notification arriving while the application is in front.
    virtual int willPresentNotification(const DeliveredNotification& notification) = 0;
    // The user opened `notification`; `completion` must be called once it is handled.
    virtual void didReceiveNotificationResponse(const DeliveredNotification& notification,
                                                std::function<void()> completion) = 0;
};

// The desktop's notification service.
class NotificationCenter {
public:
    virtual ~NotificationCenter() = default;
    // Asks for permission to show alerts, sounds and badges. The answer comes later, on the GUI
    // thread: whether it was granted, or the error that prevented an answer.
    virtual void requestAuthorization(std::function<void(bool granted, std::optional<QString> error)> completion) = 0;
    virtual void setDelegate(NotificationCenterDelegate* delegate) = 0;
    // Shows a notification of our own; a desktop without a notification service shows nothing.
    virtual void postNotification(const QString& title, const QString& body) = 0;
};
