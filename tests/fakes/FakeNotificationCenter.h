#pragma once

#include "platform/NotificationCenter.h"

#include <QList>
#include <QStringList>

// Holds the permission request until the test answers it, and keeps the notifications posted.
class FakeNotificationCenter final : public NotificationCenter {
public:
    using Completion = std::function<void(bool, std::optional<QString>)>;

    void requestAuthorization(Completion completion) override { requests.append(std::move(completion)); }
    void setDelegate(NotificationCenterDelegate* newDelegate) override { delegate = newDelegate; }
    void postNotification(const QString& title, const QString& body) override { posted.append(title + u'\n' + body); }

    QList<Completion> requests;
    NotificationCenterDelegate* delegate = nullptr;
    QStringList posted; // title and body, a line break between
};
