/*
 * Checks DBusNotificationCenter against a fake daemon that the test itself puts on the private
 * session bus under the freedesktop notifications name. The fixture skips when there is no bus, or
 * when another daemon already owns the name. Each test that needs the daemon exports it, registers
 * the name, and unregisters both again before its checks. Without the fake, a permission request
 * is denied with no error. With it, the request is granted, and a posted notification arrives with
 * the argument values that the last test pins down.
 */
#include "platform/qt/DBusNotificationCenter.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's notification daemon on the test's private session bus.
class NotificationDaemon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    QString GetServerInformation() { return QStringLiteral("test daemon"); }
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        // Each call is stored as eight strings in the order of the arguments, with the actions and
        // hints reduced to their counts, so a test can compare a whole call as one flat list.
        notified.append(QStringList{appName, QString::number(replacesId), appIcon, summary, body,
                                    QString::number(actions.size()), QString::number(hints.size()),
                                    QString::number(timeout)});
        // The fixed id lets the D-Bus reply complete the call.
        return 1;
    }

public:
    QList<QStringList> notified;
};

struct Answer {
    bool arrived = false;
    bool granted = false;
    std::optional<QString> error;
};

Answer ask(DBusNotificationCenter& centre)
{
    Answer answer;
    // The callback writes into a local, so it must have run before ask returns; the wait below
    // makes sure of that.
    centre.requestAuthorization([&answer](bool granted, std::optional<QString> error) {
        answer = {true, granted, error};
    });
    // The centre must answer asynchronously; a callback run inside requestAuthorization would set
    // arrived here already.
    EXPECT_FALSE(answer.arrived) << "the answer comes on a later turn";
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.arrived; }, 10000));
    return answer;
}

class DBusNotifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "runs inside the test script's private D-Bus session";
        // Registering the fake service under a name another daemon already holds would fail, so
        // the test stops here instead.
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(service))
            GTEST_SKIP() << "a notification daemon already owns the name";
    }

    const QString service = QStringLiteral("org.freedesktop.Notifications");
    DBusNotificationCenter centre;
};

TEST_F(DBusNotifications, WithoutADaemonPermissionIsDenied)
{
    const Answer answer = ask(centre);
    EXPECT_FALSE(answer.granted);
    EXPECT_FALSE(answer.error.has_value());
}

TEST_F(DBusNotifications, AnsweringDaemonGrantsPermission)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    NotificationDaemon daemon;
    ASSERT_TRUE(
        bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &daemon, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(service));
    const Answer answer = ask(centre);
    // Freeing the name before the checks means a failed assertion cannot leave the fake registered
    // for the next test.
    bus.unregisterService(service);
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    EXPECT_TRUE(answer.granted);
    EXPECT_FALSE(answer.error.has_value());
}

TEST_F(DBusNotifications, PostedNotificationReachesTheDaemon)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    NotificationDaemon daemon;
    ASSERT_TRUE(
        bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &daemon, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(service));
    centre.postNotification(QStringLiteral("Shortcut Ctrl+Alt+Space Is Taken"), QStringLiteral("Choose another."));
    const bool arrived = QTest::qWaitFor([&] { return !daemon.notified.isEmpty(); }, 10000);
    bus.unregisterService(service);
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    ASSERT_TRUE(arrived);
    // The expected list holds app name "QuillmothAI", replaces id 0, icon "quillmothai", summary,
    // body, no actions, no hints and timeout -1.
    EXPECT_EQ(daemon.notified.first(),
              (QStringList{"QuillmothAI", "0", "quillmothai", "Shortcut Ctrl+Alt+Space Is Taken", "Choose another.",
                           "0", "0", "-1"}));
}

} // namespace

#include "DBusNotificationCenterTest.moc"
