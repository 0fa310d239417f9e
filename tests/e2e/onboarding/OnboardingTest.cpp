// The real program's first start, with an empty HOME: the onboarding window opens, a user clicks
// "Get Started", "Next", "Next" and "Finish", the choices land in the settings file, and a selection
// shows the bar without a restart. The next start shows no onboarding; closing the window early
// stores nothing and quits nothing.
#include "app/ApplicationIcon.h"
#include "app/DarkAppearance.h"
#include "capture/Accessibility.h"
#include "e2e/RealProgram.h"
#include "fakes/FakeAccessibilityBackend.h"
#include "fakes/FakeAppIdentity.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakeLoginItemService.h"
#include "onboarding/OnboardingContainerView.h"
#include "onboarding/OnboardingWelcomeView.h"
#include "onboarding/OnboardingWizardView.h"
#include "shared/SettingsStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kOnboardingTitle = QStringLiteral("Welcome to QuillmothAI");

QPoint centreIn(QWidget* root, QWidget* widget)
{
    return widget->mapTo(root, widget->rect().center());
}

// Where the buttons of the onboarding window are, in window coordinates: the same views laid out by
// this process on the same display, with the same style, fonts and icon as the program.
struct OnboardingLayout {
    QPoint getStarted;
    QPoint next;
    QPoint finish;

    static OnboardingLayout measure()
    {
        applyDarkAppearance();
        setApplicationIcon(); // the welcome page shows it above its greeting

        QTemporaryDir folder;
        SettingsStore settings(folder.filePath(QStringLiteral("settings.json")));
        FakeLoginItemService loginItems;
        FakeAccessibilityBackend backend;
        FakeJournal journal;
        FakeKeySynthesizer keys(journal);
        FakeClipboard clipboard(journal);
        FakeAppIdentity identity;
        Accessibility accessibility(backend, keys, clipboard, identity);
        const OnboardingServices services{settings, loginItems, accessibility};

        OnboardingLayout layout;
        OnboardingContainerView container(services, false, {});
        container.setAttribute(Qt::WA_DontShowOnScreen);
        container.show();
        QCoreApplication::processEvents();
        layout.getStarted = centreIn(&container, container.welcomeView()->getStartedButton());

        OnboardingWizardView wizard(services, {});
        wizard.setAttribute(Qt::WA_DontShowOnScreen);
        wizard.resize(container.size());
        wizard.show();
        QCoreApplication::processEvents();
        layout.next = centreIn(&wizard, wizard.nextButton());
        wizard.model().next();
        wizard.model().next();
        QTest::qWait(2 * OnboardingWizardView::stepAnimationMs);
        layout.finish = centreIn(&wizard, wizard.finishButton());
        return layout;
    }
};

class OnboardingEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        xdotool({"mousemove", "1900", "1060"});
    }

    void TearDown() override { stopProcess(program); }

    QString settingsFile() const { return home.filePath(QStringLiteral(".config/QuillmothAI/settings.json")); }

    QJsonObject storedSettings() const
    {
        QFile file(settingsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // The program as a new user starts it: an empty HOME, no configuration folder of its own.
    void startProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        startRealProgram(program, environment);
    }

    QString onboardingWindow()
    {
        return xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(program.processId()), "--name",
                        "^" + kOnboardingTitle + "$"});
    }

    // The visible windows of the program: the bar, when one is shown and onboarding is not.
    QStringList programWindows() const { return visibleWindows(program); }

    void clickAt(const QString& window, QPoint point, const QString& name)
    {
        const QPoint onScreen = windowRect(window).topLeft() + point;
        xdotool({"mousemove", QString::number(onScreen.x()), QString::number(onScreen.y())});
        xdotool({"click", "1"});
        QTest::qWait(OnboardingContainerView::slideMs + 400);
        screenshot(QStringLiteral("onboarding-after-") + name);
    }

    // A selection in our Qt target shows the program's bar.
    bool selectionShowsTheBar()
    {
        TargetProgram target;
        target.setText(QStringLiteral("The quick brown fox jumps over the lazy dog"));
        target.focus(QStringLiteral("editor"));
        bool shown = false;
        for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
            dragSelect(target.point(4), target.point(19));
            shown = QTest::qWaitFor([&] { return !programWindows().isEmpty(); }, 3000);
            if (!shown)
                xdotool({"mousemove", "1900", "1060"});
        }
        EXPECT_EQ(target.selectedText(), QStringLiteral("quick brown fox"));
        screenshot(QStringLiteral("onboarding-bar"));
        return shown;
    }

    QTemporaryDir home;
    QProcess program;
};

TEST_F(OnboardingEndToEnd, ClickingThroughStoresTheChoicesAndStartsTheSelectionServices)
{
    const OnboardingLayout layout = OnboardingLayout::measure();
    startProgram();
    QString window;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(window = onboardingWindow()).isEmpty(); }, 15000))
        << "no onboarding window";
    QTest::qWait(300);
    EXPECT_EQ(windowRect(window).size(), QSize(600, 800));
    screenshot(QStringLiteral("onboarding-welcome"));

    clickAt(window, layout.getStarted, QStringLiteral("get-started"));
    clickAt(window, layout.next, QStringLiteral("next-1"));
    clickAt(window, layout.next, QStringLiteral("next-2"));
    EXPECT_FALSE(QFile::exists(settingsFile()) && storedSettings().contains(QStringLiteral("hasCompletedOnboarding")))
        << "nothing stored before Finish";
    clickAt(window, layout.finish, QStringLiteral("finish"));

    EXPECT_TRUE(QTest::qWaitFor([&] { return onboardingWindow().isEmpty(); }, 5000)) << "the window closes";
    const QJsonObject stored = storedSettings();
    EXPECT_EQ(stored.value(QStringLiteral("hasCompletedOnboarding")), QJsonValue(true));
    EXPECT_EQ(stored.value(QStringLiteral("showOnSelection")), QJsonValue(true));
    EXPECT_EQ(stored.value(QStringLiteral("launchAtLogin")), QJsonValue(false));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral(".config/autostart/quillmothai.desktop"))));

    // Without a restart, a selection now shows the bar.
    EXPECT_TRUE(selectionShowsTheBar()) << "no bar after onboarding";

    stopProcess(program);
    startProgram();
    EXPECT_FALSE(QTest::qWaitFor([&] { return !onboardingWindow().isEmpty(); }, 3000)) << "onboarding again";
    EXPECT_TRUE(selectionShowsTheBar()) << "no bar at the second start";
}

TEST_F(OnboardingEndToEnd, ClosingTheWindowEarlyStoresNothingAndOnboardingComesBack)
{
    const OnboardingLayout layout = OnboardingLayout::measure();
    startProgram();
    QString window;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(window = onboardingWindow()).isEmpty(); }, 15000));
    QTest::qWait(300);
    clickAt(window, layout.getStarted, QStringLiteral("early-get-started"));

    // The window manager's close, as its close button does. A loaded window manager may still be
    // handing the focus over when the key comes: it gets one more.
    const auto closeByWindowManager = [&] {
        xdotool({"windowactivate", "--sync", window});
        xdotool({"key", "--clearmodifiers", "alt+F4"});
        return QTest::qWaitFor([&] { return onboardingWindow().isEmpty(); }, 4000);
    };
    EXPECT_TRUE(closeByWindowManager() || closeByWindowManager()) << "the window closes";
    QTest::qWait(1000);
    EXPECT_EQ(program.state(), QProcess::Running) << "closing onboarding quits nothing";
    EXPECT_FALSE(storedSettings().contains(QStringLiteral("hasCompletedOnboarding")));
    EXPECT_FALSE(storedSettings().contains(QStringLiteral("showOnSelection")));

    stopProcess(program);
    startProgram();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !onboardingWindow().isEmpty(); }, 15000))
        << "onboarding at the next start";
}

} // namespace
