/*
 * Checks that the onboarding window takes the panel's place as a titled window. Also checks what
 * finishing or closing it does to the completion setting and to the manager's current controller.
 * The fixture installs a view factory that keeps the completion callback in `finish`, so a test
 * can press Finish without a real view.
 */
#include "shared/SettingsKeys.h"
#include "windows/WindowsFixture.h"

#include <QPointer>
#include <QTest>

namespace {

struct RecordingDelegate {
    // Stands in for the app delegate, so a test can look at the state at the moment services
    // start.
    void checkAccessibilityAndStartMonitoring() { onStart(); }
    std::function<void()> onStart;
};

// The onboarding content stands in as a plain view; its "Finish" is `finish`.
class OnboardingWindow : public WindowsFixture {
protected:
    OnboardingWindow()
    {
        // The manager calls this when it shows the onboarding window, as the content check in the
        // first test shows.
        manager.setOnboardingView([this](std::function<void()> onCompletion) {
            content = new QWidget;
            finish = std::move(onCompletion);
            return content;
        });
    }

    QWidget* content = nullptr;
    std::function<void()> finish;
};

TEST_F(OnboardingWindow, OpensAsATitledWindowInPlaceOfThePanel)
{
    const auto bar = showBarAt(400, 300);
    manager.showOnboardingWindow();
    const auto onboarding = manager.windowCtr();
    // A new controller replaces the bar's, and the bar's window is hidden.
    ASSERT_NE(onboarding, bar);
    EXPECT_FALSE(bar->window()->isVisible());
    EXPECT_EQ(onboarding->type(), WindowType::Closable);
    QWidget* window = onboarding->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Welcome to QuillmothAI"));
    EXPECT_EQ(window->size(), QSize(600, 800));
    EXPECT_EQ(window->windowType(), Qt::Window);
    EXPECT_EQ(onboarding->window()->contentView(), content);
}

TEST_F(OnboardingWindow, FinishingClosesOnTheNextTurnThenStartsServices)
{
    RecordingDelegate delegate;
    manager.setAppDelegate([&delegate] { delegate.checkAccessibilityAndStartMonitoring(); });
    manager.showOnboardingWindow();
    // Closed, the window is deleted on a later turn.
    QPointer<QWidget> window = manager.windowCtr()->window();
    bool windowOpenWhenServicesStarted = true;
    bool completedWhenServicesStarted = false;
    // Records, at the moment services start, whether the window was still open and whether
    // completion had been stored.
    delegate.onStart = [&] {
        windowOpenWhenServicesStarted = window && window->isVisible();
        completedWhenServicesStarted = settings.get(Keys::hasCompletedOnboarding);
    };

    // Calling the completion returns before anything is stored or closed.
    finish();
    EXPECT_FALSE(settings.get(Keys::hasCompletedOnboarding)) << "the completion itself returns at once";
    EXPECT_TRUE(window->isVisible()) << "the window closes only after the view's action has returned";

    // The close and the delegate call come on a later turn, so this waits for the controller to
    // go.
    QTRY_VERIFY(manager.windowCtr() == nullptr);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_FALSE(windowOpenWhenServicesStarted);
    EXPECT_TRUE(completedWhenServicesStarted);
}

TEST_F(OnboardingWindow, FinishingWithoutDelegateOnlyCloses)
{
    manager.showOnboardingWindow();
    // Called directly with no delegate set, finishing stores the flag and drops the controller
    // before it returns.
    manager.finishOnboarding();
    EXPECT_TRUE(settings.get(Keys::hasCompletedOnboarding));
    EXPECT_EQ(manager.windowCtr(), nullptr);
}

TEST_F(OnboardingWindow, ClosingItStoresNothing)
{
    manager.showOnboardingWindow();
    // Closing the window is not finishing: the controller goes but the flag stays unset.
    manager.windowCtr()->window()->close();
    EXPECT_EQ(manager.windowCtr(), nullptr);
    EXPECT_FALSE(settings.get(Keys::hasCompletedOnboarding));
}

} // namespace
