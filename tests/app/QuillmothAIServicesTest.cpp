// The application's services built on fake platform facilities, as start-up builds them on the real
// ones: the selection gesture and the global shortcut reach the catalogue's bar, a bar action
// reaches the platform, the shared services are the graph's own only while it lives, finishing
// onboarding starts the selection services, and the About window shows its pane.
#include "app/QuillmothAIServices.h"
#include "actions/ActionIdentifiers.h"
#include "app/AppDelegate.h"
#include "app/FeedbackPage.h"
#include "events/EventManager.h"
#include "fakes/FakePlatform.h"
#include "onboarding/OnboardingContainerView.h"
#include "onboarding/OnboardingWelcomeView.h"
#include "onboarding/OnboardingWizardView.h"
#include "popbar/PopBarView.h"
#include "popbar/PopBarViewButton.h"
#include "settings/AboutSettingsView.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"

#include <QJsonArray>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Services : public ::testing::Test {
protected:
    // Pins only the copy action before the services are built, so the bar shows exactly one
    // button. The services are held by pointer so that a test can destroy the graph partway
    // through.
    Services()
    {
        settings.setValue(PlainSettings::pinnedActions, QJsonArray{ActionIdentifiers::copy});
        services = std::make_unique<QuillmothAIServices>(platform.services(), settings);
    }

    // Lets the show work items, the captures they started and what those hand back run.
    void runPendingShows() const
    {
        QCoreApplication::processEvents();
        services->capture.waitForCaptures();
        QCoreApplication::processEvents();
    }

    void dragSelect() const
    {
        // Three drags and a release, the gesture the monitor treats as a drag selection.
        for (int i = 0; i < 3; ++i)
            platform.input.send({EventType::LeftMouseDragged, KeyCode::None, 0});
        platform.input.send({EventType::LeftMouseUp, KeyCode::None, 0});
    }

    PopBarView* shownBar() const
    {
        // Null when no window is shown, and also when the shown window holds something other than
        // a pop bar.
        const auto controller = services->windowManager.windowCtr();
        return controller ? qobject_cast<PopBarView*>(controller->window()->contentView()) : nullptr;
    }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    FakePlatform platform;
    std::unique_ptr<QuillmothAIServices> services;
};

TEST_F(Services, TheGestureAndTheShortcutShowTheCatalogueBarForTheSelection)
{
    platform.select(QStringLiteral("selected text"));
    services->selectionGestureMonitor.installGlobalEventMonitor();
    dragSelect();
    runPendingShows();
    PopBarView* bar = shownBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->model().ctx().Text, QStringLiteral("selected text"));
    // The bar takes its actions and its extra actions from the plugin catalogue.
    EXPECT_EQ(bar->model().actions(), services->plugins.barActions());
    EXPECT_EQ(bar->model().moreActions(), services->plugins.moreActions());
    EXPECT_TRUE(services->gesture.recentEventTypes.empty()) << "the gesture starts afresh";

    // The first bar is closed so that the bar read next is the one the shortcut shows.
    services->windowManager.closePanel();
    platform.select(QStringLiteral("x"));
    services->windowManager.registerHotkey();
    const Shortcut shortcut = Shortcut::ctrlAltSpace();
    platform.hotKeys.press(shortcut.keyCode, shortcut.modifierFlags);
    runPendingShows();
    bar = shownBar();
    ASSERT_NE(bar, nullptr) << "one character is enough for the shortcut";
    EXPECT_EQ(bar->model().ctx().Text, QStringLiteral("x"));
}

TEST_F(Services, ABarActionReachesThePlatform)
{
    platform.select(QStringLiteral("selected text"));
    services->selectionGestureMonitor.installGlobalEventMonitor();
    dragSelect();
    runPendingShows();
    ASSERT_NE(shownBar(), nullptr);
    const QList<PopBarViewButton*> buttons = shownBar()->findChildren<PopBarViewButton*>();
    // The single pinned copy action gives the one button, and clicking it writes the selection as
    // the clipboard's first format.
    ASSERT_EQ(buttons.size(), 1);
    QTest::mouseClick(buttons.front(), Qt::LeftButton);
    EXPECT_EQ(platform.clipboard.contents.formats.value(0).data, QByteArray("selected text"));
}

TEST_F(Services, TheEventManagerWaitsForItsFirstUserAndPanelsGoWithTheServices)
{
    EXPECT_TRUE(platform.notifications.requests.isEmpty()) << "the event manager waits for its first user";
    // Only the first use of events() makes the event manager send its notification request.
    services->events();
    EXPECT_EQ(platform.notifications.requests.size(), 1);

    // A panel still shown goes with the services, at once.
    auto* view = new QWidget;
    services->windowManager.showInPanel(view, WindowType::Transparent, false);
    const QPointer<QWidget> shown(view);
    // Destroying the services closes and deletes the panel at once, without a turn of the event
    // loop.
    services.reset();
    EXPECT_TRUE(shown.isNull());

    FakePlatform otherPlatform;
    // A second graph on another platform makes its own request, so each graph has its own event
    // manager.
    QuillmothAIServices other(otherPlatform.services(), settings);
    other.events();
    EXPECT_EQ(otherPlatform.notifications.requests.size(), 1);
}

TEST_F(Services, OnboardingFinishedInItsWindowStartsTheSelectionServices)
{
    platform.select(QStringLiteral("selected text"));
    AppDelegate delegate(settings, services->windowManager, platform.analytics, services->accessibility,
                         services->selectionGestureMonitor);
    // The window manager calls this when onboarding finishes, and it starts monitoring through the
    // delegate.
    services->windowManager.setAppDelegate([&delegate] { delegate.checkAccessibilityAndStartMonitoring(); });
    services->windowManager.showOnboardingWindow();
    const auto onboarding = services->windowManager.windowCtr();
    auto* container = qobject_cast<OnboardingContainerView*>(onboarding->window()->contentView());
    ASSERT_NE(container, nullptr);
    QTest::mouseClick(container->welcomeView()->getStartedButton(), Qt::LeftButton);
    OnboardingWizardView* wizard = container->wizardView();
    // Two steps reach the page with the finish button; QTRY_VERIFY keeps running the event loop
    // until that button shows.
    wizard->model().next();
    wizard->model().next();
    QTRY_VERIFY(wizard->finishButton()->isVisible());
    QTest::mouseClick(wizard->finishButton(), Qt::LeftButton);

    // Finishing closes the onboarding window, records the completion setting and registers no
    // login item.
    QTRY_VERIFY(services->windowManager.windowCtr() == nullptr);
    EXPECT_TRUE(settings.get(Keys::hasCompletedOnboarding));
    EXPECT_EQ(platform.loginItems.registrations, 0);
    // The services started once the window closed: a selection shows the bar.
    QCoreApplication::processEvents();
    dragSelect();
    runPendingShows();
    EXPECT_NE(shownBar(), nullptr);
}

TEST_F(Services, TheAboutWindowHostsTheAboutPane)
{
    // The About window's content is the About settings pane, and its feedback button opens the
    // feedback page through the platform's opener.
    services->dedicatedWindows.showAboutWindow();
    auto* about = qobject_cast<AboutSettingsView*>(services->windowManager.windowCtr()->window()->contentView());
    ASSERT_NE(about, nullptr);
    ASSERT_NE(about->versionLabel(), nullptr);
    QTest::mouseClick(about->feedbackButton(), Qt::LeftButton);
    EXPECT_EQ(platform.opener.opened, QList<QUrl>{feedbackPageURL()});
}

} // namespace
