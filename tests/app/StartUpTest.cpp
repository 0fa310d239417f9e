/*
 * Runs AppDelegate's launch against fakes that each write their visible step into one shared
 * FakeJournal, so every test compares the exact order of trust tests, alerts, prompts, the
 * onboarding window, monitor installation and hotkey registration. launch() adds "launch returned"
 * once configureAtLaunch comes back, which separates what ran inside it from what it left for
 * later event-loop turns. The accessibility alert is a modal QMessageBox, answered by a zero-delay
 * timer that is queued before the launch starts.
 */
#include "actions/CustomEditActionVisibilityModel.h"
#include "app/AppDelegate.h"
#include "app/GlobalShortcut.h"
#include "app/PopBarForSelection.h"
#include "app/SelectionGestureMonitor.h"
#include "capture/Accessibility.h"
#include "capture/SelectionCapture.h"
#include "capture/SelectionGesture.h"
#include "fakes/FakeAnalyticsClient.h"
#include "fakes/FakeAppIdentity.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakePopBarMaker.h"
#include "fakes/FakeSelectionReader.h"
#include "platform/GlobalInputMonitor.h"
#include "shared/ColorTheme.h"
#include "shared/PauseModel.h"
#include "shared/SettingsKeys.h"
#include "support/WindowStack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Journals each trust test and prompt; trusted as the test says.
class JournalledBackend final : public AccessibilityBackend {
public:
    explicit JournalledBackend(FakeJournal& journal)
        : m_journal(journal)
    {
    }
    // Each check is journalled before it answers, so the tests see how often trust is tested and
    // where that falls relative to the alert and the launch's return.
    bool isProcessTrusted() override
    {
        m_journal.add(QStringLiteral("trust test"));
        return trusted;
    }
    // A "prompt" entry only shows up after the alert is answered with "Show How", as the expected
    // lists below require.
    void promptForTrust() override { m_journal.add(QStringLiteral("prompt")); }
    // Returns no element and an empty look, because these tests only watch trust.
    std::optional<AccessibleElement> focusedElement() override { return std::nullopt; }
    PointerLook elementUnderPointer() override { return {}; }

    // Starts out trusted; tests set it to false before launching to take the untrusted path.
    bool trusted = true;

private:
    FakeJournal& m_journal;
};

// journal stays null until StartUp's constructor sets it, and both overrides dereference it, so
// neither may run before then.
class JournalledWindowManager final : public WindowManager {
public:
    using WindowManager::WindowManager;
    void showOnboardingWindow() override { journal->add(QStringLiteral("onboarding window")); }
    void registerHotkey() override { journal->add(QStringLiteral("hot key")); }

    FakeJournal* journal = nullptr;
};

class JournalledInputMonitor final : public GlobalInputMonitor {
public:
    explicit JournalledInputMonitor(FakeJournal& journal)
        : m_journal(journal)
    {
    }
    // Records one entry and reports success; the handler is dropped, so no input ever reaches the
    // monitor.
    bool install(uint64_t, Handler) override
    {
        m_journal.add(QStringLiteral("monitor installed"));
        return true;
    }

private:
    FakeJournal& m_journal;
};

// Names used below but not declared here, such as settings, manager, hotKeys, screens and home,
// come from the WindowStack base, and bases are built before members, so the members below can use
// them.
class StartUp : public ::testing::Test, public WindowStack<FakeScreenInfo, FakeCompositor, JournalledWindowManager> {
protected:
    StartUp() { manager.journal = &journal; }

    // Answers the accessibility alert, when it comes, with the button titled `button`.
    void answerAlertWith(const QString& button)
    {
        // A zero-delay timer fires on the next event-loop turn, and that includes the loop a modal
        // box runs, so it finds the alert while configureAtLaunch is still blocked on it. If no
        // modal widget is active on that turn, it does nothing and the answer is lost.
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            journal.add(QStringLiteral("alert"));
            // Clicks every button whose text matches; if no text matches, the box stays open.
            for (QAbstractButton* candidate : box->buttons()) {
                if (candidate->text() == button)
                    candidate->click();
            }
        });
    }

    // Runs the launch, then lets the event loop take its next turns.
    QStringList launch()
    {
        delegate.configureAtLaunch();
        journal.add(QStringLiteral("launch returned"));
        // Three turns let work queued by the launch, such as the onboarding window, the monitor
        // and the hotkey, reach the journal before it is read.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        return journal.entries();
    }

    // Members are built in declaration order, so each dependency exists before the member that
    // takes it, ending with delegate.
    FakeJournal journal;
    JournalledBackend backend{journal};
    // The insertion fakes get their own journal so their entries cannot mix into the start-up
    // order being compared.
    FakeJournal insertionJournal;
    FakeKeySynthesizer keys{insertionJournal};
    FakeClipboard clipboard{insertionJournal};
    FakeAppIdentity identity;
    Accessibility accessibility{backend, keys, clipboard, identity};
    FakeSelectionReader reader;
    SelectionCapture capture{accessibility, identity, reader, settings};
    FakePopBarMaker bars;
    PopBarForSelection popBar{capture, bars, manager};
    FakeAnalyticsClient analytics;
    JournalledInputMonitor input{journal};
    PauseModel pause;
    CustomEditActionVisibilityModel customEditVisibility;
    SelectionGestureState gesture;
    GlobalShortcut shortcut{settings, hotKeys, [this] { manager.onHotkeyDown(); }};
    SelectionGestureMonitor selectionGestureMonitor{
        {input, pause, popBarWindowHidden, manager, screens, customEditVisibility, gesture, popBar, shortcut}};
    AppDelegate delegate{settings, manager, analytics, accessibility, selectionGestureMonitor};
};

// On a first launch without trust, no trust test and no alert happen; only the onboarding window
// follows the return. The armed answer would show an "alert" entry if a box did appear.
TEST_F(StartUp, FirstLaunchQueuesTheOnboardingWindowAndNothingElse)
{
    backend.trusted = false;
    answerAlertWith(QStringLiteral("Cancel"));
    EXPECT_EQ(launch(), QStringList({"launch returned", "onboarding window"}));
}

// Onboarding is done and the default backend is trusted: trust is tested inside the launch, while
// the monitor and the hotkey come after it.
TEST_F(StartUp, LaterLaunchWithTrustShowsNoAlert)
{
    settings.set(Keys::hasCompletedOnboarding, true);
    answerAlertWith(QStringLiteral("Cancel"));
    EXPECT_EQ(launch(), QStringList({"trust test", "launch returned", "monitor installed", "hot key"}));
}

TEST_F(StartUp, LaterLaunchWithoutTrustShowsTheAlertOnceAndGoesOn)
{
    settings.set(Keys::hasCompletedOnboarding, true);
    backend.trusted = false;
    // Both answers run on one fixture and the journal keeps growing, so each run is compared from
    // its last "trust test". "alert" comes before "launch returned" because the modal box blocks
    // inside configureAtLaunch.
    for (const QString& button : {QStringLiteral("Cancel"), QStringLiteral("Show How")}) {
        answerAlertWith(button);
        const QStringList entries = launch();
        const QStringList expected = button == u"Cancel"
            ? QStringList{"trust test", "alert", "launch returned", "monitor installed", "hot key"}
            : QStringList{"trust test", "alert", "prompt", "launch returned", "monitor installed", "hot key"};
        EXPECT_EQ(entries.mid(entries.lastIndexOf("trust test")), expected) << button.toStdString();
    }
}

// Its values are unknown, the user is not: the welcome is not shown again over a slip in a hand edit.
TEST_F(StartUp, ASettingsFileThatDoesNotParseIsNoFirstLaunch)
{
    const QString file = home.path(QStringLiteral("edited/settings.json"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile edited(file);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    // The trailing comma makes the file fail to parse, so the true onboarding flag is never read.
    // The expected entries still show no onboarding window, and since the backend is trusted, no
    // alert either.
    edited.write("{\"hasCompletedOnboarding\": true,}");
    edited.close();
    SettingsStore unreadable(file);
    // A second delegate over the unreadable store; launch() is not used here, so no "launch
    // returned" entry appears.
    AppDelegate launcher{unreadable, manager, analytics, accessibility, selectionGestureMonitor};
    launcher.configureAtLaunch();
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(journal.entries(), QStringList({"trust test", "monitor installed", "hot key"}));
}

TEST_F(StartUp, ServicesStartedBeforeOnboardingCompletesRaiseNoAlert)
{
    backend.trusted = false;
    answerAlertWith(QStringLiteral("Cancel"));
    // Called directly while onboarding is incomplete and trust is missing: trust is tested, but no
    // alert is raised.
    delegate.checkAccessibilityAndStartMonitoring();
    QCoreApplication::processEvents();
    EXPECT_EQ(journal.entries(), QStringList({"trust test", "monitor installed", "hot key"}));
}

TEST_F(StartUp, LaunchSetsUpAnalyticsOnceAndTurnsDark)
{
    // Light is set first so that a Dark result can only come from the launch. The palette checks
    // ask for a dark window (lightness under 60) with white text.
    ColorTheme::setColorScheme(ColorTheme::Scheme::Light);
    launch();
    EXPECT_EQ(analytics.setupCount, 1);
    EXPECT_EQ(ColorTheme::colorScheme(), ColorTheme::Scheme::Dark);
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 60);
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor(Qt::white));
}

} // namespace
