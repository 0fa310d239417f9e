#pragma once

#include <QObject>
#include <QTimer>

class NotificationCenter;
class SettingsStore;

// Tells the user, with a desktop notification, that changes of the settings are not being saved.
// A settings file that cannot be read (a slip in a hand edit) is told with the store's reason (for
// text that does not parse, the line and column), once for each reason, at start-up too; the
// changes it refuses are not told again. While the program runs, it is told once the file has stayed
// so for a moment: an editor's save passes through such states (an empty file, half the text). A change that could not
// be written for another reason (a full disk, a folder that is not writable) is told once per start, however many
// writes fail.
class SettingsWriteNotice : public QObject {
    Q_OBJECT
public:
    SettingsWriteNotice(SettingsStore& settings, NotificationCenter& notifications, QObject* parent = nullptr);

private:
    void tellUnreadable();
    void tell(const QString& reason);

    SettingsStore& m_settings;
    NotificationCenter& m_notifications;
    QTimer m_settling;
    QString m_toldUnreadable;
    bool m_told = false;
};
