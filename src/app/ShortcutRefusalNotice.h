#pragma once

#include "shared/Shortcut.h"

#include <QObject>

#include <optional>

class GlobalShortcut;
class NotificationCenter;

// Tells the user, with a desktop notification, that the global shortcut could not be registered
// because another program holds its keys, and where to choose another; once per chord, however
// often the registration of that chord is tried again.
class ShortcutRefusalNotice : public QObject {
    Q_OBJECT
public:
    ShortcutRefusalNotice(GlobalShortcut& shortcut, NotificationCenter& notifications, QObject* parent = nullptr);

private:
    void tell(const Shortcut& shortcut);

    NotificationCenter& m_notifications;
    std::optional<Shortcut> m_told; // the chord told last
};
