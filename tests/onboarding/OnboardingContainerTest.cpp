/*
 * Checks the onboarding window, which opens on a welcome page and, after Get Started, slides over
 * to the setup wizard. Each test builds the window through showContainer. It passes the fixture's
 * services and a completion callback that counts its runs and records whether the completed flag
 * was already stored when it ran. settle jumps running animations to their end, so later checks
 * see finished geometry. The fixture journals every settings write, so an empty journal means
 * nothing was stored.
 */
#include "OnboardingFixture.h"

#include "onboarding/OnboardingContainerView.h"
#include "onboarding/OnboardingWelcomeView.h"
#include "onboarding/OnboardingWizardView.h"
#include "onboarding/PageStage.h"
#include "shared/SettingsKeys.h"

namespace {

class OnboardingContainer : public OnboardingFixture {
protected:
    // Runs one pass of pending events after showing, so sizes and geometry are laid out before a
    // test reads them. The caller owns the returned window.
    std::unique_ptr<OnboardingContainerView> showContainer()
    {
        auto container = std::make_unique<OnboardingContainerView>(services(), false, [this] {
            ++completions;
            // The flag is read inside the callback, so it shows whether the store happened before
            // the completion ran, not merely at some point.
            completedStored = settings.get(Keys::hasCompletedOnboarding);
        });
        container->show();
        QCoreApplication::processEvents();
        return container;
    }

    // The tests expect this to be zero, or exactly one after Finish.
    int completions = 0;
    bool completedStored = false;
};

// Before Get Started no wizard exists yet, and the welcome page fills the whole 600 by 800 window.
TEST_F(OnboardingContainer, OpensOnTheWelcomePageAtItsFixedSize)
{
    const auto container = showContainer();
    EXPECT_EQ(container->size(), QSize(600, 800));
    EXPECT_FALSE(container->showWizard());
    ASSERT_NE(container->welcomeView(), nullptr);
    EXPECT_EQ(container->welcomeView()->geometry(), QRect(0, 0, 600, 800));
    EXPECT_EQ(container->wizardView(), nullptr);
}

TEST_F(OnboardingContainer, GetStartedSlidesTheWizardInFromTheTrailingEdge)
{
    const auto container = showContainer();
    // Held in a QPointer so the test can see the page being destroyed once the slide is over.
    QPointer<OnboardingWelcomeView> welcome = container->welcomeView();
    click(welcome->getStartedButton());
    EXPECT_TRUE(container->showWizard());
    ASSERT_NE(container->wizardView(), nullptr);
    EXPECT_EQ(container->wizardView()->model().currentStep(), 0);

    // Half way: the welcome page has moved out to the left and the wizard comes in from the right.
    QTest::qWait(OnboardingContainerView::slideMs / 2);
    // After slideMs / 2 real milliseconds the slide is still running. The welcome page has a
    // negative x, and the wizard's x lies strictly between 0 and the window's 600 width.
    EXPECT_TRUE(container->stage()->isSliding());
    ASSERT_TRUE(welcome);
    EXPECT_LT(welcome->x(), 0);
    EXPECT_GT(container->wizardView()->x(), 0);
    EXPECT_LT(container->wizardView()->x(), 600);

    settle(container.get());
    EXPECT_EQ(container->wizardView()->geometry(), QRect(0, 0, 600, 800));
    // A QPointer clears only on actual destruction, so deferred deletions are delivered before it
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(welcome) << "the welcome page is gone; there is no way back";
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(journal.entries().isEmpty());
}

// Get Started, then Next twice to reach the third step, where Finish appears. Each step change is
// settled before the next click.
TEST_F(OnboardingContainer, FinishMarksOnboardingCompletedAndCallsTheCompletionOnce)
{
    const auto container = showContainer();
    click(container->welcomeView()->getStartedButton());
    settle(container.get());
    OnboardingWizardView* wizard = container->wizardView();
    click(wizard->nextButton());
    settle(container.get());
    click(wizard->nextButton());
    settle(container.get());
    click(wizard->finishButton());

    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(completedStored) << "stored before the completion runs";
    EXPECT_EQ(journal.entries(),
              (QStringList{"showOnSelection = true", "launchAtLogin = false", "hasCompletedOnboarding = true"}));
}

TEST_F(OnboardingContainer, ClosingBeforeFinishStoresNothing)
{
    // -1 closes on the welcome page without pressing Get Started. 0, 1 and 2 close on the wizard
    // after that many Next presses, so on steps 1 to 3.
    for (int steps : {-1, 0, 1, 2}) {
        SCOPED_TRACE(steps);
        const auto container = showContainer();
        if (steps >= 0) {
            click(container->welcomeView()->getStartedButton());
            settle(container.get());
            for (int step = 0; step < steps; ++step) {
                click(container->wizardView()->nextButton());
                settle(container.get());
            }
        }
        container->close();
    }
    // Runs queued work left by the closed windows, so any late store or completion would still
    // show up in the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(journal.entries().isEmpty());
    // Checks that the key is absent from the settings file, not merely stored as false.
    EXPECT_FALSE(settings.contains(Keys::hasCompletedOnboarding.name));
}

} // namespace
