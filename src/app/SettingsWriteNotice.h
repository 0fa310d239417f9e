#pragma once

#include <QObject>

class NotificationCenter;
class SettingsStore;

// Tells the user, with a desktop notification, that a change of the settings could not be saved
// (a full disk, a folder that is not writable), and which file kept its earlier values; once per
// start, however many writes fail.
class SettingsWriteNotice : public QObject {
    Q_OBJECT
public:
    SettingsWriteNotice(SettingsStore& settings, NotificationCenter& notifications, QObject* parent = nullptr);

private:
    void tell(const QString& reason);

    SettingsStore& m_settings;
    NotificationCenter& m_notifications;
    bool m_told = false;
};
