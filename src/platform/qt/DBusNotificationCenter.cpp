#include "platform/qt/DBusNotificationCenter.h"

#include "platform/MainQueue.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

void DBusNotificationCenter::requestAuthorization(std::function<void(bool granted, std::optional<QString> error)> completion)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        const QString reason = bus.lastError().message();
        MainQueue::post([completion, reason] {
            completion(false, reason.isEmpty() ? QStringLiteral("no session bus") : reason);
        });
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [completion](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (!finished->isError()) {
            completion(true, std::nullopt);
            return;
        }
        const QDBusError error = finished->error();
        if (error.type() == QDBusError::ServiceUnknown || error.name() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
            completion(false, std::nullopt); // no notification service on this desktop
        else
            completion(false, error.message());
    });
}
