#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Stands in for the desktop's notification daemon on the test's private session bus, from its making
// to its end. Each notification is kept as its arguments in text: application, id replaced, icon,
// summary, body, number of actions, number of hints, time-out.
class FakeNotificationDaemon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");

    FakeNotificationDaemon();
    ~FakeNotificationDaemon() override;

    // Whether it holds the daemon's name and object on the bus.
    bool registered() const { return m_registered; }

    QList<QStringList> notified;

public slots:
    QString GetServerInformation() { return QStringLiteral("test daemon"); }
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);

private:
    bool m_registered = false;
};
