// The real program and the Excluded Apps page's model: xterm, excluded through the page, shows no bar
// for a selection any more, while our Qt target still does.
#include "e2e/RealProgram.h"
#include "events/EventManager.h"
#include "fakes/FakeAnalyticsClient.h"
#include "fakes/FakeNotificationCenter.h"
#include "fakes/FakeWebPageWindows.h"
#include "platform/x11/DesktopAppRegistry.h"
#include "platform/x11/X11RunningApplications.h"
#include "settings/ExcludedAppsModel.h"
#include "shared/SettingsStore.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each test begins past onboarding, so a selection can show the bar, with the pointer parked at
// (1900, 1060), the same spot showBar and hideBar return it to.
class ExcludedAppsEndToEnd : public RealProgramTest {
protected:
    void SetUp() override
    {
        skipOnboarding();
        xdotool({"mousemove", "1900", "1060"});
    }

    // waitForBar polls the program's visible windows and gives an empty id when none shows within
    // the limit.
    bool barShownWithin(int milliseconds) const { return !waitForBar(milliseconds).isEmpty(); }

    // Moving to (1900, 100) takes the pointer away from the bar, which should then hide within 5
    // s; parking it back keeps the next drag starting from the usual spot.
    void hideBar()
    {
        xdotool({"mousemove", "1900", "100"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return programWindows().isEmpty(); }, 5000)) << "the bar hides";
        xdotool({"mousemove", "1900", "1060"});
    }
};

TEST_F(ExcludedAppsEndToEnd, AnAppExcludedOnThePageShowsNoBarWhileOthersStillDo)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt WebEngine's sandbox is turned off for the program only.
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    startProgram(environment);
    const QString line = QStringLiteral("ls -l /usr/share/doc | head");
    XtermProgram xterm(line);

    // showBar retries the drag up to 10 times, so this also waits until the program watches
    // selections.
    ASSERT_FALSE(showBar(xterm.cell(0), xterm.cell(int(line.size()))).isEmpty())
        << "no bar for xterm before it is excluded";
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
        // The page model works in this process but on the program's own settings file, which is
        // how the running program learns of the exclusion.
        ExcludedAppsModel page(settings, events, running, registry);
        QString xtermId;
        // The id comes from the picker's list, matched on the name XTerm; no match leaves it
        // empty.
        for (const RunningApplication& application : page.runningApplications()) {
            if (application.localizedName == QLatin1String("XTerm"))
                xtermId = application.id;
        }
        ASSERT_FALSE(xtermId.isEmpty()) << "the picker offers xterm";
        page.addSelectedApp(xtermId);
        EXPECT_EQ(settings.value(PlainSettings::ExcludedApps), QJsonValue(QJsonArray{xtermId}));
    }

    // The same drag as before, now expecting no bar within 3 s.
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
    const QRect bar = windowRect(programWindows().value(0));
    // If point(19) has x = 600, a bar 300 wide at x = 450 has its centre at 600 and passes; 2
    // pixels allow for rounding of width / 2.
    EXPECT_LE(std::abs(bar.x() + bar.width() / 2 - end.x()), 2);
    screenshot(QStringLiteral("excluded-target"));
    EXPECT_TRUE(xterm.isRunning());
}

} // namespace
