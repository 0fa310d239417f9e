/*
 * Talks to the freedesktop notification service with asynchronous session-bus calls. Authorization
 * is a probe: a GetServerInformation call that succeeds counts as granted. Posting sends Notify
 * and only logs a failure. Each pending call gets a watcher with no parent, which deletes itself
 * once its reply has been handled.
 */
#include "platform/qt/DBusNotificationCenter.h"

#include "base/BuildInfo.h"
#include "base/MainQueue.h"
#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

void DBusNotificationCenter::requestAuthorization(
    std::function<void(bool granted, std::optional<QString> error)> completion)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        const QString reason = bus.lastError().message();
        // Handed to MainQueue instead of called here, like the asynchronous answer below; an empty
        // bus error is given the text "no session bus".
        MainQueue::post(
            [completion, reason] { completion(false, reason.isEmpty() ? QStringLiteral("no session bus") : reason); });
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                             QStringLiteral("GetServerInformation"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [completion](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (!finished->isError()) {
                             completion(true, std::nullopt);
                             return;
                         }
                         const QDBusError error = finished->error();
                         // A missing service is not reported as a failure: the completion gets
                         // false with no error text. Any other D-Bus failure passes its message
                         // on.
                         if (error.type() == QDBusError::ServiceUnknown
                             || error.name() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
                             completion(false, std::nullopt); // no notification service on this desktop
                         else
                             completion(false, error.message());
                     });
}

void DBusNotificationCenter::postNotification(const QString& title, const QString& body)
{
    // The argument types set the D-Bus signature Notify expects: 0u goes out as uint32 and -1 as
    // int32, as the notification spec requires.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // Application name, no notification to replace, icon, summary, body, no actions, no hints, the
    // server's own time-out.
    call << QStringLiteral("QuillmothAI") << 0u << BuildInfo::applicationId() << title << body << QStringList()
         << QVariantMap() << -1;
    // No connection check here: when the bus cannot take the call, the failure reaches the watcher
    // and is logged below.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    // The title is captured only for the log line.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [title](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (finished->isError())
            logWarning(QStringLiteral("Notification not shown (%1): %2").arg(title, finished->error().message()));
    });
}
