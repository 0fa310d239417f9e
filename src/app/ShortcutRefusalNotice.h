#pragma once

#include <QObject>

class NotificationCenter;
class WindowManager;
struct Shortcut;

// Tells the user, with a desktop notification, that the global shortcut could not be registered
// because another program holds its keys, and where to choose another; once per start, however
// often the registration is tried again.
class ShortcutRefusalNotice : public QObject {
    Q_OBJECT
public:
    ShortcutRefusalNotice(WindowManager& windowManager, NotificationCenter& notifications, QObject* parent = nullptr);

private:
    void tell(const Shortcut& shortcut);

    NotificationCenter& m_notifications;
    bool m_told = false;
};
