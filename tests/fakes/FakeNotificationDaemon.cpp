/*
 * Registers the fake daemon's object and name on the session bus when it is made and removes both
 * when it ends. Each Notify call's arguments are recorded as text, and the call returns ids
 * counting from 1.
 */
#include "fakes/FakeNotificationDaemon.h"

#include <QDBusConnection>

namespace {
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}

FakeNotificationDaemon::FakeNotificationDaemon()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // registerService runs only if the object registration succeeded; registered() is false if
    // either step fails.
    m_registered = bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) && bus.registerService(service);
}

FakeNotificationDaemon::~FakeNotificationDaemon()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(service);
    bus.unregisterObject(kPath);
}

uint FakeNotificationDaemon::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                                    const QString& summary, const QString& body, const QStringList& actions,
                                    const QVariantMap& hints, int timeout)
{
    notified.append(QStringList{appName, QString::number(replacesId), appIcon, summary, body,
                                QString::number(actions.size()), QString::number(hints.size()),
                                QString::number(timeout)});
    // Returns the new count, so ids run 1, 2, 3 in the order of calls.
    return uint(notified.size());
}
