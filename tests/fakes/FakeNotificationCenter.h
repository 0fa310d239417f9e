#pragma once

#include "platform/NotificationCenter.h"

#include <QList>

// Holds the permission request until the test answers it.
class FakeNotificationCenter final : public NotificationCenter {
public:
    using Completion = std::function<void(bool, std::optional<QString>)>;

    void requestAuthorization(Completion completion) override { requests.append(std::move(completion)); }
    void setDelegate(NotificationCenterDelegate* newDelegate) override { delegate = newDelegate; }

    QList<Completion> requests;
    NotificationCenterDelegate* delegate = nullptr;
};
