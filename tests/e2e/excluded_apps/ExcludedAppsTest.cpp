// The real program and the Excluded Apps page's model: xterm, excluded through the page, shows no bar
// for a selection any more, while our Qt target still does.
#include "events/EventManager.h"
#include "fakes/FakeAnalyticsClient.h"
#include "fakes/FakeNotificationCenter.h"
#include "fakes/FakeWebPageWindows.h"
#include "platform/KeyboardVocabulary.h"
#include "platform/x11/DesktopAppRegistry.h"
#include "platform/x11/X11RunningApplications.h"
#include "settings/ExcludedAppsModel.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "x11/target/X11TestPrograms.h"

#include <QJsonArray>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void screenshot(const QString& name)
{
    QProcess::execute(QStringLiteral("import"),
                      {"-window", "root", QStringLiteral("/tmp/quillmoth-e2e-%1.png").arg(name)});
}

class ExcludedAppsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        SettingsStore settings(settingsFile());
        settings.set(Keys::hasCompletedOnboarding, true);
        // The window manager of the test server holds Alt+Space itself.
        settings.set(Keys::showPopupShortcut, Shortcut{38, ModifierFlag::Command | ModifierFlag::Option, {}, {}});
        xdotool({"mousemove", "1900", "1060"});
    }

    void TearDown() override
    {
        if (program.state() == QProcess::Running) {
            program.terminate();
            if (!program.waitForFinished(5000))
                program.kill();
        }
    }

    QString settingsFile() const { return folder.filePath(QStringLiteral("config/QuillmothAI/settings.json")); }

    void startProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(QUILLMOTH_BINARY));
        ASSERT_TRUE(program.waitForStarted());
    }

    // The visible windows of the program: the bar, when one is shown.
    QStringList programWindows()
    {
        const QString found = xdotool({"search", "--onlyvisible", "--pid", QString::number(program.processId())});
        return found.isEmpty() ? QStringList() : found.split(u'\n');
    }

    bool barShownWithin(int milliseconds)
    {
        return QTest::qWaitFor([&] { return !programWindows().isEmpty(); }, milliseconds);
    }

    void hideBar()
    {
        xdotool({"mousemove", "1900", "100"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return programWindows().isEmpty(); }, 5000)) << "the bar hides";
        xdotool({"mousemove", "1900", "1060"});
    }

    QTemporaryDir folder;
    QProcess program;
};

TEST_F(ExcludedAppsEndToEnd, AnAppExcludedOnThePageShowsNoBarWhileOthersStillDo)
{
    startProgram();
    const QString line = QStringLiteral("ls -l /usr/share/doc | head");
    XtermProgram xterm(line);

    // The program is ready once a selection in xterm shows its bar: it starts monitoring at launch.
    bool shown = false;
    for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
        dragSelect(xterm.cell(0), xterm.cell(int(line.size())));
        shown = barShownWithin(2000);
        if (!shown)
            xdotool({"mousemove", "1900", "1060"});
    }
    ASSERT_TRUE(shown) << "no bar for xterm before it is excluded";
    hideBar();

    // The user picks XTerm on the Excluded Apps page.
    {
        SettingsStore settings(settingsFile());
        FakeAnalyticsClient analytics;
        FakeNotificationCenter notifications;
        FakeWebPageWindows webPages;
        EventManager events(analytics, notifications, webPages);
        DesktopAppRegistry registry;
        X11RunningApplications running(registry);
        ExcludedAppsModel page(settings, events, running, registry);
        QString xtermId;
        for (const RunningApplication& application : page.runningApplications()) {
            if (application.localizedName == QLatin1String("XTerm"))
                xtermId = application.id;
        }
        ASSERT_FALSE(xtermId.isEmpty()) << "the picker offers xterm";
        page.addSelectedApp(xtermId);
        EXPECT_EQ(settings.value(PlainSettings::ExcludedApps), QJsonValue(QJsonArray{xtermId}));
    }

    xterm.activate();
    dragSelect(xterm.cell(0), xterm.cell(int(line.size())));
    EXPECT_FALSE(barShownWithin(3000)) << "a bar for the excluded xterm";
    screenshot(QStringLiteral("excluded-xterm"));

    TargetProgram target;
    target.setText(QStringLiteral("The quick brown fox jumps over the lazy dog"));
    target.focus(QStringLiteral("editor"));
    const QPoint end = target.point(19);
    dragSelect(target.point(4), end);
    ASSERT_EQ(target.selectedText(), QStringLiteral("quick brown fox"));
    ASSERT_TRUE(barShownWithin(10000)) << "no bar for the target, which is not excluded";
    // The target's bar, centred over the pointer where the drag ended, not a late one for xterm.
    const QStringList geometry = xdotool({"getwindowgeometry", "--shell", programWindows().value(0)}).split(u'\n');
    QMap<QString, int> values;
    for (const QString& entry : geometry)
        values[entry.section(u'=', 0, 0)] = entry.section(u'=', 1).toInt();
    EXPECT_LE(std::abs(values["X"] + values["WIDTH"] / 2 - end.x()), 2);
    screenshot(QStringLiteral("excluded-target"));
    EXPECT_TRUE(xterm.isRunning());
}

} // namespace
