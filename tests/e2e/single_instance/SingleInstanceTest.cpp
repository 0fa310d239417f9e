// The real program, reached without a tray: a second start hands over to the running one and ends,
// the desktop entry's actions reach it and its windows carry the application's icon, its default
// shortcut is taken on openbox, a shortcut written into the settings file is taken at once, and a
// shortcut the window manager holds is told once with a notification.
#include "e2e/RealProgram.h"
#include "fakes/FakeNotificationDaemon.h"
#include "platform/KeyboardVocabulary.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kService = QStringLiteral("quillmothai.QuillmothAI");

// The Exec line of each action of our desktop entry, the program named by its path here.
QMap<QString, QStringList> desktopActions()
{
    QFile file(QStringLiteral(QUILLMOTH_DESKTOP_FILE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QMap<QString, QStringList> actions;
    QString action;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QStringLiteral("[Desktop Action ")))
            action = line.mid(16, line.size() - 17);
        else if (line.startsWith(u'['))
            action.clear();
        else if (!action.isEmpty() && line.startsWith(QStringLiteral("Exec=")))
            actions[action] = line.mid(5).split(u' ');
    }
    return actions;
}

class SingleInstanceTest : public RealProgramTest {
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "runs inside the test script's private D-Bus session";
        ASSERT_TRUE(folder.isValid());
        SettingsStore(settingsFile()).set(Keys::hasCompletedOnboarding, true);
        xdotool({"mousemove", "1900", "1060"});
    }

    void TearDown() override
    {
        RealProgramTest::TearDown();
        stopProcess(second);
    }

    void start(QProcess& process, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        process.setProcessChannelMode(QProcess::MergedChannels);
        startRealProgram(process, programEnvironment(environment), arguments);
    }

    // Starts the first instance and waits until it owns its name on the bus.
    void startRunning()
    {
        start(program);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(); }, 15000));
    }

    // Runs one more start to its end; its exit code.
    int runToEnd(const QStringList& arguments, qint64* took = nullptr)
    {
        QElapsedTimer timer;
        timer.start();
        start(second, arguments);
        EXPECT_TRUE(second.waitForFinished(10000)) << "a later start ends at once";
        if (took)
            *took = timer.elapsed();
        return second.exitCode();
    }

    QStringList windowsNamed(const QString& name)
    {
        const QString found = xdotool(
            {"search", "--onlyvisible", "--pid", QString::number(program.processId()), "--name", name});
        return found.isEmpty() ? QStringList() : found.split(u'\n');
    }

    // Drag-selects in the target and tells whether a bar shows within `waitMs`.
    bool barShowsForADrag(TargetProgram& target, int waitMs)
    {
        dragSelect(target.point(0), target.point(12));
        const bool shown = QTest::qWaitFor([&] { return !programWindows().isEmpty(); }, waitMs);
        xdotool({"mousemove", "1900", "100"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return programWindows().isEmpty(); }, 5000)) << "the bar hides again";
        return shown;
    }

    // Presses `chord` up to `attempts` times until a bar shows, then sends it away again.
    bool barShowsForTheChord(const QString& chord, int attempts)
    {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            xdotool({"key", chord});
            if (QTest::qWaitFor([&] { return !programWindows().isEmpty(); }, 2000)) {
                xdotool({"mousemove", "1900", "100"});
                EXPECT_TRUE(QTest::qWaitFor([&] { return programWindows().isEmpty(); }, 5000)) << "the bar hides";
                xdotool({"mousemove", "900", "500"});
                return true;
            }
        }
        return false;
    }

    // Whether each of the windows holds an icon for the window manager (_NET_WM_ICON).
    static bool haveIcons(const QStringList& windows)
    {
        return !windows.isEmpty() && std::all_of(windows.begin(), windows.end(), [](const QString& window) {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {"-id", window, "_NET_WM_ICON"});
            xprop.waitForFinished(5000);
            return xprop.readAllStandardOutput().startsWith("_NET_WM_ICON(CARDINAL) =");
        });
    }

    QString output() { return QString::fromUtf8(program.readAll()); }

    QProcess second;
};

TEST_F(SingleInstanceTest, ASecondStartEndsAtOnceAndTheFirstOpensItsSettings)
{
    startRunning();
    ASSERT_TRUE(windowsNamed(QStringLiteral("QuillmothAI Settings")).isEmpty());

    qint64 took = 0;
    EXPECT_EQ(runToEnd({}, &took), 0);
    EXPECT_LT(took, 5000);
    EXPECT_TRUE(QString::fromUtf8(second.readAll()).contains(QStringLiteral("already running")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !windowsNamed(QStringLiteral("QuillmothAI Settings")).isEmpty(); }, 10000))
        << "the running one opens its settings window";
    EXPECT_EQ(program.state(), QProcess::Running);
    QTest::qWait(500);
    screenshot(QStringLiteral("second-start"));
}

TEST_F(SingleInstanceTest, TheDesktopEntrysActionsReachTheRunningInstance)
{
    const QMap<QString, QStringList> actions = desktopActions();
    ASSERT_EQ(actions.keys(), (QStringList{"About", "PauseResume", "Quit", "Settings"}));
    const auto run = [&](const QString& action) {
        return runToEnd(actions[action].mid(1)); // the program is the one built here
    };

    EXPECT_EQ(run(QStringLiteral("Quit")), 0) << "nothing runs: nothing to quit";
    startRunning();
    TargetProgram target;
    target.setText(QStringLiteral("Pause and resume me, please"));
    target.focus(QStringLiteral("editor"));
    bool ready = false;
    for (int attempt = 0; attempt < 10 && !ready; ++attempt)
        ready = barShowsForADrag(target, 2000); // the program watches input once it has launched
    ASSERT_TRUE(ready) << "no bar before pausing";

    EXPECT_EQ(run(QStringLiteral("PauseResume")), 0);
    EXPECT_FALSE(barShowsForADrag(target, 2000)) << "paused";
    EXPECT_EQ(run(QStringLiteral("PauseResume")), 0);
    EXPECT_TRUE(barShowsForADrag(target, 10000)) << "resumed";

    EXPECT_EQ(run(QStringLiteral("Settings")), 0);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !windowsNamed(QStringLiteral("QuillmothAI Settings")).isEmpty(); }, 10000));
    EXPECT_TRUE(haveIcons(windowsNamed(QStringLiteral("QuillmothAI Settings"))));

    EXPECT_EQ(run(QStringLiteral("About")), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !windowsNamed(QStringLiteral("About QuillmothAI")).isEmpty(); }, 10000));
    EXPECT_TRUE(haveIcons(windowsNamed(QStringLiteral("About QuillmothAI"))));
    QTest::qWait(500);
    screenshot(QStringLiteral("about-window"));

    EXPECT_EQ(run(QStringLiteral("Quit")), 0);
    ASSERT_TRUE(program.waitForFinished(5000)) << "the running one quits";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(output().contains(QStringLiteral("Exit Application")));
}

TEST_F(SingleInstanceTest, TheDefaultShortcutIsTakenOnOpenbox)
{
    startRunning();
    TargetProgram target;
    target.setText(QStringLiteral("Selected with the keyboard"));
    target.focus(QStringLiteral("editor"));
    xdotool({"key", "ctrl+a"});
    xdotool({"mousemove", "900", "500"});
    QTest::qWait(300); // the bar of the Ctrl+A gesture, if any, is not the one looked for
    for (int attempt = 0; attempt < 10 && programWindows().isEmpty(); ++attempt) {
        xdotool({"key", "ctrl+alt+space"});
        (void)QTest::qWaitFor([&] { return !programWindows().isEmpty(); }, 2000);
    }
    EXPECT_FALSE(programWindows().isEmpty()) << "Ctrl+Alt+Space shows the bar";
    EXPECT_FALSE(output().contains(QStringLiteral("Global shortcut not registered")));
}

TEST_F(SingleInstanceTest, AShortcutTheWindowManagerHoldsIsToldOnce)
{
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(FakeNotificationDaemon::service).value())
        GTEST_SKIP() << "a notification daemon already owns the name";
    FakeNotificationDaemon daemon;
    ASSERT_TRUE(daemon.registered());
    // openbox keeps Alt+Space for its window menu.
    SettingsStore(settingsFile()).set(Keys::showPopupShortcut, Shortcut{KeyCode::Space, ModifierFlag::Option, {}, {}});

    startRunning();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !daemon.notified.isEmpty(); }, 15000));
    QTest::qWait(1000);
    ASSERT_EQ(daemon.notified.size(), 1);
    const QString summary = daemon.notified[0][3];
    const QString body = daemon.notified[0][4];
    EXPECT_EQ(summary, QStringLiteral("Shortcut Alt+Space Is Taken")) << summary.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("Settings, under General > Show Popup Shortcut"))) << body.toStdString();
}

TEST_F(SingleInstanceTest, AShortcutWrittenIntoTheSettingsFileIsTakenWithoutARestart)
{
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(FakeNotificationDaemon::service).value())
        GTEST_SKIP() << "a notification daemon already owns the name";
    FakeNotificationDaemon daemon;
    ASSERT_TRUE(daemon.registered());
    startRunning();
    TargetProgram target;
    target.setText(QStringLiteral("Selected with the keyboard"));
    target.focus(QStringLiteral("editor"));
    xdotool({"key", "ctrl+a"});
    xdotool({"mousemove", "900", "500"});
    QTest::qWait(300); // the bar of the Ctrl+A gesture, if any, is not the one looked for
    xdotool({"mousemove", "1900", "100"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return programWindows().isEmpty(); }, 5000));
    xdotool({"mousemove", "900", "500"});
    ASSERT_TRUE(barShowsForTheChord(QStringLiteral("ctrl+alt+space"), 10)) << "the default, once launched";

    const Shortcut ctrlAltJ{38, ModifierFlag::Command | ModifierFlag::Option, {}, {}};
    SettingsStore(settingsFile()).set(Keys::showPopupShortcut, ctrlAltJ);
    EXPECT_TRUE(barShowsForTheChord(QStringLiteral("ctrl+alt+j"), 10)) << "the chord written into the file";
    EXPECT_FALSE(barShowsForTheChord(QStringLiteral("ctrl+alt+space"), 1)) << "the old chord is released";
    EXPECT_TRUE(daemon.notified.isEmpty());

    // openbox keeps Alt+Space for its window menu.
    SettingsStore(settingsFile()).set(Keys::showPopupShortcut, Shortcut{KeyCode::Space, ModifierFlag::Option, {}, {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !daemon.notified.isEmpty(); }, 10000));
    EXPECT_EQ(daemon.notified[0][3], QStringLiteral("Shortcut Alt+Space Is Taken"));
    EXPECT_TRUE(barShowsForTheChord(QStringLiteral("ctrl+alt+j"), 3)) << "a refused chord leaves the last one working";
}

} // namespace
