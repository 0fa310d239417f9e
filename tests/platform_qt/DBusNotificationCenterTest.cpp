/*
 * Checks DBusNotificationCenter on a session bus. Asking for permission is answered by whether a
 * notification daemon owns the name, and a posted notification reaches that daemon.
 * FakeNotificationDaemon stands in for the daemon and keeps each notification it receives as a
 * list of strings. The fixture skips when no session bus is connected, or when a real daemon
 * already holds the name, since either would decide the answers.
 */
#include "platform/qt/DBusNotificationCenter.h"

#include "fakes/FakeNotificationDaemon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Filled by the permission callback; arrived tells the waiting loop that the callback has run.
struct Answer {
    bool arrived = false;
    bool granted = false;
    std::optional<QString> error;
};

Answer ask(DBusNotificationCenter& centre)
{
    Answer answer;
    centre.requestAuthorization([&answer](bool granted, std::optional<QString> error) {
        answer = {true, granted, error};
    });
    // The callback must not run inside requestAuthorization itself.
    EXPECT_FALSE(answer.arrived) << "the answer comes on a later turn";
    // qWaitFor runs the event loop for up to 10 s until the callback has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.arrived; }, 10000));
    return answer;
}

class DBusNotifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "runs inside the test script's private D-Bus session";
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(FakeNotificationDaemon::service))
            GTEST_SKIP() << "a notification daemon already owns the name";
    }

    DBusNotificationCenter centre;
};

TEST_F(DBusNotifications, WithoutADaemonPermissionIsDenied)
{
    const Answer answer = ask(centre);
    EXPECT_FALSE(answer.granted);
    // A missing daemon is not an error: the answer is no permission, with no error text.
    EXPECT_FALSE(answer.error.has_value());
}

TEST_F(DBusNotifications, AnsweringDaemonGrantsPermission)
{
    FakeNotificationDaemon daemon;
    ASSERT_TRUE(daemon.registered());
    const Answer answer = ask(centre);
    EXPECT_TRUE(answer.granted);
    EXPECT_FALSE(answer.error.has_value());
}

TEST_F(DBusNotifications, PostedNotificationReachesTheDaemon)
{
    FakeNotificationDaemon daemon;
    ASSERT_TRUE(daemon.registered());
    centre.postNotification(QStringLiteral("Shortcut Ctrl+Alt+Space Is Taken"), QStringLiteral("Choose another."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !daemon.notified.isEmpty(); }, 10000));
    // Eight entries, in the order the fake records the call's arguments. The summary and body
    // appear as posted.
    EXPECT_EQ(daemon.notified.first(),
              (QStringList{"QuillmothAI", "0", "quillmothai", "Shortcut Ctrl+Alt+Space Is Taken", "Choose another.",
                           "0", "0", "-1"}));
}

} // namespace
