#include "onboarding/OnboardingContainerView.h"
#include "shared/SettingsKeys.h"
#include "windows/ApplicationDelegate.h"
#include "windows/WindowsFixture.h"

#include <QPointer>
#include <QTest>

namespace {

class RecordingDelegate final : public ApplicationDelegate {
public:
    void checkAccessibilityAndStartMonitoring() override { onStart(); }
    std::function<void()> onStart;
};

class OnboardingWindow : public WindowsFixture {
protected:
    OnboardingContainerView* container() const
    {
        return qobject_cast<OnboardingContainerView*>(manager.windowCtr()->window()->contentView());
    }
};

TEST_F(OnboardingWindow, OpensAsATitledWindowInPlaceOfThePanel)
{
    const auto bar = showBarAt(400, 300);
    manager.showOnboardingWindow();
    const auto onboarding = manager.windowCtr();
    ASSERT_NE(onboarding, bar);
    EXPECT_FALSE(bar->window()->isVisible());
    EXPECT_EQ(onboarding->type(), WindowType::Closable);
    QWidget* window = onboarding->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Welcome to QuillmothAI"));
    EXPECT_EQ(window->size(), QSize(600, 800));
    EXPECT_EQ(window->windowType(), Qt::Window);
    ASSERT_NE(container(), nullptr);
    EXPECT_FALSE(container()->showWizard());
}

TEST_F(OnboardingWindow, FinishingStoresFirstThenClosesOnTheNextTurnThenStartsServices)
{
    RecordingDelegate delegate;
    manager.setAppDelegate(&delegate);
    manager.showOnboardingWindow();
    // Closed, the window is deleted on a later turn.
    QPointer<QWidget> window = manager.windowCtr()->window();
    bool windowOpenWhenServicesStarted = true;
    delegate.onStart = [&] { windowOpenWhenServicesStarted = window && window->isVisible(); };

    container()->wizardDidComplete();
    EXPECT_TRUE(settings.get(Keys::hasCompletedOnboarding));
    EXPECT_TRUE(window->isVisible()) << "the window closes only after the view's action has returned";

    QTRY_VERIFY(manager.windowCtr() == nullptr);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_FALSE(windowOpenWhenServicesStarted);
}

TEST_F(OnboardingWindow, FinishingWithoutDelegateOnlyCloses)
{
    manager.showOnboardingWindow();
    manager.finishOnboarding();
    EXPECT_TRUE(settings.get(Keys::hasCompletedOnboarding));
    EXPECT_EQ(manager.windowCtr(), nullptr);
}

TEST_F(OnboardingWindow, ClosingItStoresNothing)
{
    manager.showOnboardingWindow();
    manager.windowCtr()->window()->close();
    EXPECT_EQ(manager.windowCtr(), nullptr);
    EXPECT_FALSE(settings.get(Keys::hasCompletedOnboarding));
}

} // namespace
