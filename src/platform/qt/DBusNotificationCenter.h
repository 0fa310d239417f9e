#pragma once

#include "platform/NotificationCenter.h"

// The freedesktop notification service on the session bus. Permission is granted when the service
// answers; there is nothing else to grant on this desktop.
class DBusNotificationCenter final : public NotificationCenter {
public:
    void requestAuthorization(std::function<void(bool granted, std::optional<QString> error)> completion) override;
    // Nothing ever reaches a delegate here: the notifications the application posts carry no
    // address and the desktop has no remote notifications.
    void setDelegate(NotificationCenterDelegate*) override {}
    void postNotification(const QString& title, const QString& body) override;
};
