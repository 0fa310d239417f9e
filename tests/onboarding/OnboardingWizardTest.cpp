/*
 * Checks the three-step setup wizard on its own: each step's header, progress and buttons,
 * scrolling in a short window, the choices and what Finish stores, the login item, and the
 * accessibility step. showWizard sizes the wizard like the onboarding window, settles it, and
 * gives it a completion that writes "completed" into the same journal as the settings writes. A
 * store and the completion can therefore be ordered against each other. press clicks and then
 * settles, so a step change is finished before anything is checked.
 */
#include "OnboardingFixture.h"

#include "onboarding/OnboardingCards.h"
#include "onboarding/OnboardingWizardModel.h"
#include "onboarding/OnboardingWizardView.h"
#include "shared/SettingsKeys.h"
#include "support/LogCapture.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class OnboardingWizard : public OnboardingFixture {
protected:
    std::unique_ptr<OnboardingWizardView> showWizard()
    {
        auto wizard = std::make_unique<OnboardingWizardView>(services(),
                                                             [this] { journal.add(QStringLiteral("completed")); });
        wizard->resize(600, 800);
        wizard->show();
        settle(wizard.get());
        return wizard;
    }

    void press(OnboardingWizardView& wizard, QAbstractButton* button)
    {
        click(button);
        settle(&wizard);
    }
};

TEST_F(OnboardingWizard, EachStepHasItsHeaderProgressAndButtons)
{
    // One row per step: header text, progress fraction, which of Back, Next and Finish show, and
    // the step's title.
    struct Step {
        QString header;
        qreal progress;
        bool back, next, finish;
        QString title;
    };
    const Step steps[] = {
        {"Setup - Step 1 of 3", 1.0 / 3, false, true, false, "How would you like to trigger QuillmothAI?"},
        {"Setup - Step 2 of 3", 2.0 / 3, true, true, false, "Launch at Login"},
        {"Setup - Step 3 of 3", 1.0, true, false, true, "Accessibility Permissions"},
    };
    const auto wizard = showWizard();
    // Each pass checks the model, then the widgets on screen, then moves on unless it is on the
    // last step.
    for (int index = 0; index < 3; ++index) {
        const Step& step = steps[index];
        SCOPED_TRACE(index);
        const OnboardingWizardModel& model = wizard->model();
        EXPECT_EQ(model.currentStep(), index);
        EXPECT_EQ(model.progressText(), step.header);
        EXPECT_DOUBLE_EQ(model.progress(), step.progress);
        EXPECT_EQ(model.showsBack(), step.back);
        EXPECT_EQ(model.showsNext(), step.next);
        EXPECT_EQ(model.showsFinish(), step.finish);
        EXPECT_EQ(OnboardingWizardModel::step(index).title, step.title);

        // What is on screen says the same.
        EXPECT_EQ(wizard->progressLabel()->text(), step.header);
        EXPECT_DOUBLE_EQ(wizard->shownProgress(), step.progress);
        EXPECT_EQ(wizard->backButton()->isVisible(), step.back);
        EXPECT_EQ(wizard->nextButton()->isVisible(), step.next);
        EXPECT_EQ(wizard->finishButton()->isVisible(), step.finish);
        EXPECT_TRUE(wizard->stepPage(index)->isVisible());
        // The current step page fills its parent completely.
        EXPECT_EQ(wizard->stepPage(index)->geometry(), wizard->stepPage(index)->parentWidget()->rect());
        if (index < 2)
            press(*wizard, wizard->nextButton());
    }

    // "Next" sits at the trailing edge, 40 points in, on the first step as on the others.
    press(*wizard, wizard->backButton());
    // The second Back returns to step 1, where the check below is made.
    press(*wizard, wizard->backButton());
    const QRect next = wizard->nextButton()->geometry();
    // right() is the last column inside, hence the -1. With a parent 600 wide and right() at 559,
    // 600 - 559 - 1 = 40.
    EXPECT_EQ(wizard->nextButton()->parentWidget()->width() - next.right() - 1, 40);
    EXPECT_TRUE(journal.entries().isEmpty()) << "moving between steps stores nothing";
}

// Under a window shorter than the wizard, the progress and the buttons stay and the step between them
// scrolls; a step comes on screen from its top, however far the step before was scrolled.
TEST_F(OnboardingWizard, AShortWizardScrollsEachStepFromItsTopBetweenProgressAndButtons)
{
    const auto wizard = showWizard();
    // Shrunk after showing, so that every step overflows the space between the progress and the
    // buttons.
    wizard->resize(600, 450);
    settle(wizard.get());
    // Checks that the step starts at its top and that every visible button lies inside the wizard.
    // It then scrolls to the end, so the next visit to the step proves it was reset.
    const auto expectStepFromItsTop = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(wizard->model().currentStep(), step);
        QScrollBar* bar = wizard->stepPage(step)->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0) << "the step scrolls";
        EXPECT_EQ(bar->value(), 0);
        for (QAbstractButton* button : {wizard->backButton(), wizard->nextButton(), wizard->finishButton()}) {
            if (button->isVisible()) {
                EXPECT_TRUE(wizard->rect().contains(QRect(button->mapTo(wizard.get(), QPoint()), button->size())))
                    << button->text().toStdString();
            }
        }
        bar->setValue(bar->maximum());
    };
    for (int step = 0; step < 3; ++step) {
        expectStepFromItsTop(step);
        if (step < 2)
            press(*wizard, wizard->nextButton());
    }
    // Going back revisits steps that were left scrolled to their end.
    press(*wizard, wizard->backButton());
    expectStepFromItsTop(1);
    press(*wizard, wizard->backButton());
    expectStepFromItsTop(0);
}

TEST_F(OnboardingWizard, ChoicesStartAtTheirDefaultsWhateverIsStoredAndSurviveBackAndNext)
{
    // Stored values opposite to the defaults are written before the wizard exists. The count is
    // taken after these writes, so only writes made by the wizard count.
    settings.set(Keys::showOnSelection, false);
    settings.set(Keys::launchAtLogin, true);
    const qsizetype stored = journal.entries().size();
    const auto wizard = showWizard();
    EXPECT_TRUE(wizard->optionCard(0, 0)->isSelected()) << "Show on Text Selection";
    EXPECT_FALSE(wizard->optionCard(0, 1)->isSelected());

    // Picking the second card deselects the first: the cards of a step act as one choice.
    click(wizard->optionCard(0, 1));
    EXPECT_EQ(wizard->model().popupTrigger(), PopupTrigger::hotkey);
    EXPECT_FALSE(wizard->optionCard(0, 0)->isSelected());
    EXPECT_TRUE(wizard->optionCard(0, 1)->isSelected());

    press(*wizard, wizard->nextButton());
    EXPECT_FALSE(wizard->optionCard(1, 0)->isSelected());
    EXPECT_TRUE(wizard->optionCard(1, 1)->isSelected()) << "No, I'll start it manually";
    click(wizard->optionCard(1, 0));
    EXPECT_TRUE(wizard->optionCard(1, 0)->isSelected());
    EXPECT_FALSE(wizard->optionCard(1, 1)->isSelected());

    // Back and Next keep both choices as they were left; only Finish stores them.
    press(*wizard, wizard->backButton());
    EXPECT_TRUE(wizard->optionCard(0, 1)->isSelected()) << "the trigger as it was left";
    press(*wizard, wizard->nextButton());
    EXPECT_TRUE(wizard->optionCard(1, 0)->isSelected()) << "the launch choice as it was left";
    EXPECT_EQ(journal.entries().size(), stored) << "nothing stored before Finish";
}

TEST_F(OnboardingWizard, FinishStoresTheChoicesInOrderThenCompletes)
{
    // journal is the expected sequence of writes, registrations and completion. logLine is the
    // expected log line, where empty means no failure may be logged.
    struct Case {
        const char* name;
        bool hotkey;
        bool launch;
        std::optional<QString> loginFailure;
        QStringList journal;
        QString logLine;
    };
    const Case cases[] = {
        {"defaults",
         false,
         false,
         std::nullopt,
         {"showOnSelection = true", "launchAtLogin = false", "hasCompletedOnboarding = true", "completed"},
         {}},
        {"hotkey and launch at login",
         true,
         true,
         std::nullopt,
         {"showOnSelection = false", "launchAtLogin = true", "register login item", "hasCompletedOnboarding = true",
          "completed"},
         {}},
        {"failing login item",
         false,
         true,
         QStringLiteral("autostart folder is read-only"),
         {"showOnSelection = true", "launchAtLogin = true", "register login item", "hasCompletedOnboarding = true",
          "completed"},
         "Failed to register for launch at login: autostart folder is read-only"},
    };
    // Each case gets its own home, settings, journal and login item, so no case sees another's
    // writes. The fixture's accessibility is shared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        SettingsStore caseSettings(caseHome.path(QStringLiteral("settings.json")));
        FakeJournal caseJournal;
        JournalLoginItemService caseLoginItems(caseJournal);
        caseLoginItems.failure = c.loginFailure;
        // This writer turns every value into true or false, so every entry reads "key = true" or
        // "key = false".
        QObject::connect(&caseSettings, &SettingsStore::valueChanged, [&](const QString& name) {
            caseJournal.add(
                name + (caseSettings.value(name).toBool() ? QStringLiteral(" = true") : QStringLiteral(" = false")));
        });

        // Capture starts before the wizard is built, so anything logged at Finish is caught.
        LogCapture log;
        OnboardingWizardView wizard({caseSettings, caseLoginItems, accessibility},
                                    [&] { caseJournal.add("completed"); });
        wizard.resize(600, 800);
        wizard.show();
        settle(&wizard);
        if (c.hotkey)
            click(wizard.optionCard(0, 1));
        press(wizard, wizard.nextButton());
        if (c.launch)
            click(wizard.optionCard(1, 0));
        press(wizard, wizard.nextButton());
        press(wizard, wizard.finishButton());

        // Registration comes only when launch at login is chosen, between storing that choice and
        // the completed flag. A failing registration still stores the choice, logs the message and
        // completes.
        EXPECT_EQ(caseJournal.entries(), c.journal);
        if (c.logLine.isEmpty())
            EXPECT_FALSE(log.contains(QStringLiteral("Failed to register")));
        else
            EXPECT_TRUE(log.lines().contains(c.logLine)) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(caseSettings.get(Keys::hasCompletedOnboarding));
    }
}

TEST_F(OnboardingWizard, ANoAtFinishLeavesALoginItemRegisteredEarlier)
{
    // The login item is already enabled. Finishing with the default "No" stores launchAtLogin
    // false, yet unregister is never called.
    loginItems.enabled = true;
    const auto wizard = showWizard();
    press(*wizard, wizard->nextButton());
    press(*wizard, wizard->nextButton());
    press(*wizard, wizard->finishButton());
    EXPECT_TRUE(loginItems.enabled);
    EXPECT_FALSE(journal.entries().contains(QStringLiteral("unregister login item")));
    EXPECT_FALSE(settings.get(Keys::launchAtLogin));
}

TEST_F(OnboardingWizard, PermissionStepShowsTheGrantedRowOrTheButton)
{
    // A fresh wizard for each trust value; on the third step exactly one of the granted row and
    // the grant button shows.
    for (bool trusted : {true, false}) {
        accessibilityBackend.trusted = trusted;
        const auto wizard = showWizard();
        press(*wizard, wizard->nextButton());
        press(*wizard, wizard->nextButton());
        EXPECT_EQ(wizard->grantedRow()->isVisible(), trusted);
        EXPECT_EQ(wizard->grantButton()->isVisible(), !trusted);
    }
}

TEST_F(OnboardingWizard, TrustIsTestedAgainAfterEveryChangeAndNoOtherTime)
{
    accessibilityBackend.trusted = false;
    const auto wizard = showWizard();
    press(*wizard, wizard->nextButton());
    press(*wizard, wizard->nextButton());
    EXPECT_TRUE(wizard->grantButton()->isVisible());

    // Granted in the system's settings: nothing shows it until the state changes.
    accessibilityBackend.trusted = true;
    // Fifty milliseconds of event loop leave time for any timed re-test. The button stays, so
    // trust was not tested again in that time.
    QTest::qWait(50);
    EXPECT_TRUE(wizard->grantButton()->isVisible());
    // Leaving the step and coming back is a change, and the row replaces the button.
    press(*wizard, wizard->backButton());
    press(*wizard, wizard->nextButton());
    EXPECT_TRUE(wizard->grantedRow()->isVisible());
    EXPECT_FALSE(wizard->grantButton()->isVisible());

    // A choice changed on another step is a change too.
    accessibilityBackend.trusted = false;
    press(*wizard, wizard->backButton());
    // Changing the launch choice on step 2 also makes the third step test trust again.
    click(wizard->optionCard(1, 0));
    press(*wizard, wizard->nextButton());
    EXPECT_TRUE(wizard->grantButton()->isVisible());
}

TEST_F(OnboardingWizard, TrustIsTestedRightAfterTheAlertCloses)
{
    accessibilityBackend.trusted = false;
    const auto wizard = showWizard();
    press(*wizard, wizard->nextButton());
    press(*wizard, wizard->nextButton());

    // Cancelled: the button stays and can be used again.
    answerAlertWith(QStringLiteral("Cancel"));
    click(wizard->grantButton());
    // The choice is recorded even though the alert was cancelled. Cancel makes no prompt to the
    // backend.
    EXPECT_TRUE(wizard->model().enableAccessibility());
    EXPECT_TRUE(wizard->grantButton()->isVisible());
    EXPECT_EQ(accessibilityBackend.prompts, 0);

    // Granted while the alert is up, the second time round: the row replaces the button at once.
    answerAlertWith(QStringLiteral("Show How"), [this] { accessibilityBackend.trusted = true; });
    click(wizard->grantButton());
    EXPECT_EQ(accessibilityBackend.prompts, 1);
    EXPECT_TRUE(wizard->grantedRow()->isVisible());
    EXPECT_FALSE(wizard->grantButton()->isVisible());

    // Finish is offered either way, and stores nothing about the permission.
    EXPECT_TRUE(wizard->finishButton()->isVisible());
    // Neither answer writes anything to the settings.
    EXPECT_TRUE(journal.entries().isEmpty());
}

TEST_F(OnboardingWizard, TheHotkeyChoiceNamesTheChordTheLinuxWay)
{
    const auto wizard = showWizard();
    // The description of the second card on the first step must read exactly this chord text.
    EXPECT_EQ(wizard->optionCard(0, 1)->descriptionLabel()->text(),
              QStringLiteral("Use Ctrl+Alt+Space to trigger popup manually"));
}

} // namespace
