#include "actions/CustomEditActionVisibilityModel.h"
#include "app/AppDelegate.h"
#include "app/SelectionGestureMonitor.h"
#include "capture/Accessibility.h"
#include "capture/SelectionGesture.h"
#include "fakes/FakeAnalyticsClient.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeCompositor.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakeScreenInfo.h"
#include "platform/GlobalInputMonitor.h"
#include "shared/ColorTheme.h"
#include "shared/PauseModel.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"
#include "windows/PopBarWindowHidden.h"
#include "windows/WindowManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Journals each trust test and prompt; trusted as the test says.
class JournalledBackend final : public AccessibilityBackend {
public:
    explicit JournalledBackend(FakeJournal& journal) : m_journal(journal) {}
    bool isProcessTrusted() override
    {
        m_journal.add(QStringLiteral("trust test"));
        return trusted;
    }
    void promptForTrust() override { m_journal.add(QStringLiteral("prompt")); }
    std::optional<AccessibleElement> focusedElement() override { return std::nullopt; }
    std::optional<AccessibleElement> elementUnderPointer() override { return std::nullopt; }

    bool trusted = true;

private:
    FakeJournal& m_journal;
};

class JournalledWindowManager final : public WindowManager {
public:
    JournalledWindowManager(FakeJournal& journal, SettingsStore& settings, const ScreenInfo& screens,
                            const Compositor& compositor, PopBarWindowHidden& hidden)
        : WindowManager(settings, screens, compositor, hidden)
        , m_journal(journal)
    {
    }
    void showOnboardingWindow() override { m_journal.add(QStringLiteral("onboarding window")); }
    void registerHotkey() override { m_journal.add(QStringLiteral("hot key")); }

private:
    FakeJournal& m_journal;
};

class JournalledInputMonitor final : public GlobalInputMonitor {
public:
    explicit JournalledInputMonitor(FakeJournal& journal) : m_journal(journal) {}
    bool install(uint64_t, Handler) override
    {
        m_journal.add(QStringLiteral("monitor installed"));
        return true;
    }

private:
    FakeJournal& m_journal;
};

class StartUp : public ::testing::Test {
protected:
    // Answers the accessibility alert, when it comes, with the button titled `button`.
    void answerAlertWith(const QString& button)
    {
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            journal.add(QStringLiteral("alert"));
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
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        return journal.entries();
    }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    FakeJournal journal;
    JournalledBackend backend{journal};
    FakeJournal insertionJournal;
    FakeKeySynthesizer keys{insertionJournal};
    FakeClipboard clipboard{insertionJournal};
    Accessibility accessibility{backend, keys, clipboard};
    FakeScreenInfo screens;
    FakeCompositor compositor;
    PopBarWindowHidden hidden{settings};
    JournalledWindowManager windowManager{journal, settings, screens, compositor, hidden};
    FakeAnalyticsClient analytics;
    JournalledInputMonitor input{journal};
    PauseModel pause;
    CustomEditActionVisibilityModel customEditVisibility;
    SelectionGestureState gesture;
    SelectionGestureMonitor selectionGestureMonitor{
        {input, pause, hidden, windowManager, accessibility, screens, customEditVisibility, gesture}};
    AppDelegate delegate{settings, windowManager, analytics, [this]() -> Accessibility& { return accessibility; },
                         [this]() -> SelectionGestureMonitor& { return selectionGestureMonitor; }};
};

TEST_F(StartUp, FirstLaunchQueuesTheOnboardingWindowAndNothingElse)
{
    backend.trusted = false;
    answerAlertWith(QStringLiteral("Cancel"));
    EXPECT_EQ(launch(), QStringList({"launch returned", "onboarding window"}));
}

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
    for (const QString& button : {QStringLiteral("Cancel"), QStringLiteral("Show How")}) {
        answerAlertWith(button);
        const QStringList entries = launch();
        const QStringList expected = button == u"Cancel"
            ? QStringList{"trust test", "alert", "launch returned", "monitor installed", "hot key"}
            : QStringList{"trust test", "alert", "prompt", "launch returned", "monitor installed", "hot key"};
        EXPECT_EQ(entries.mid(entries.lastIndexOf("trust test")), expected) << button.toStdString();
    }
}

TEST_F(StartUp, ServicesStartedBeforeOnboardingCompletesRaiseNoAlert)
{
    backend.trusted = false;
    answerAlertWith(QStringLiteral("Cancel"));
    delegate.checkAccessibilityAndStartMonitoring();
    QCoreApplication::processEvents();
    EXPECT_EQ(journal.entries(), QStringList({"trust test", "monitor installed", "hot key"}));
}

TEST_F(StartUp, LaunchSetsUpAnalyticsOnceAndTurnsDark)
{
    ColorTheme::setColorScheme(ColorTheme::Scheme::Light);
    launch();
    EXPECT_EQ(analytics.setupCount, 1);
    EXPECT_EQ(ColorTheme::colorScheme(), ColorTheme::Scheme::Dark);
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 60);
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor(Qt::white));
}

} // namespace
