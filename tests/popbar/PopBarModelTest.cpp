/*
 * Checks PopBarModel without widgets, with BarRecorder's services writing each call into log. The
 * tests cover the order of onClick, the action's behaviour and hiding the original, and which face
 * the bar shows. They also cover how a load raises and lifts the shared pause flag without undoing
 * a pause set from the menu. makeBar builds a bar with a single "copy" button, a logging onClick
 * and the given overflow actions, and points isLoading at the new model.
 */
#include "popbar/PopBarModel.h"

#include "BarRecorder.h"

#include <gtest/gtest.h>

namespace {

class PopBarModelTest : public ::testing::Test, protected BarRecorder {
protected:
    std::unique_ptr<PopBarModel> makeBar(const QString& text, bool customEdit = false, QList<PerformAction> more = {})
    {
        SelectedTextContext ctx;
        ctx.Text = text;
        auto bar = std::make_unique<PopBarModel>(
            QList<PerformAction>{action("copy")}, more, ctx, [this] { log.push_back("onClick"); }, customEdit,
            services());
        // The lambda holds the raw model pointer, so it is valid only while the returned bar
        // lives.
        isLoading = [model = bar.get()] { return model->isLoading(); };
        return bar;
    }
};

} // namespace

TEST_F(PopBarModelTest, ButtonRunsOnClickThenBehaviourWhileLoadingThenHidesOriginal)
{
    auto bar = makeBar(QStringLiteral("two words"));
    pause.setPause(true); // paused from the menu
    bar->runButtonAction(bar->actions().first());
    // onClick comes first, the behaviour runs with loading already on, and the original is hidden
    // only after loading is off again.
    const std::vector<std::string> expected{"onClick", "complete copy on two words, loading on",
                                            "hide original, loading off"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(bar->isLoading());
    EXPECT_TRUE(pause.pause()); // a button leaves the pause flag alone
}

TEST_F(PopBarModelTest, ButtonWithoutBehaviourStaysLoadingUntilStop)
{
    auto bar = makeBar(QStringLiteral("two words"));
    // With no behaviour to end it, nothing clears loading: only onClick is logged and the face
    // stays Loading until stop.
    bar->runButtonAction(action("nothing", false));
    EXPECT_EQ(log, std::vector<std::string>{"onClick"});
    EXPECT_EQ(bar->face(), PopBarFace::Loading);
    pause.setPause(true); // paused from the menu meanwhile
    bar->stop();
    EXPECT_FALSE(bar->isLoading());
    EXPECT_TRUE(pause.pause()) << "the stop button lifts only a pause a load raised";
    EXPECT_EQ(bar->face(), PopBarFace::Full);
}

TEST_F(PopBarModelTest, SmartEditSubmitsThePromptAsTypedWithThePauseRaisedAroundTheRun)
{
    auto bar = makeBar(QStringLiteral("some text"), true);
    EXPECT_EQ(bar->face(), PopBarFace::SmartEdit);
    QObject::connect(&pause, &PauseModel::pauseChanged,
                     [this](bool p) { log.push_back(p ? "pause on" : "pause off"); });
    // The spaces and quotes are kept: the prompt reaches the custom action's identifier exactly as
    // typed, and the field still shows it afterwards.
    bar->setInputText(QStringLiteral(" Make it \"short\" "));
    bar->submitSmartEdit();
    const QString identifier = LLMAction(LLMAction::Kind::custom, QStringLiteral(" Make it \"short\" ")).identifier();
    // The pause is raised before the run and lifted right after it, and both happen before the
    // original is hidden.
    const std::vector<std::string> expected{"onClick", "pause on", "ai " + identifier.toStdString() + " on some text",
                                            "pause off", "hide original, loading off"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(bar->inputText(), QStringLiteral(" Make it \"short\" "));
}

TEST_F(PopBarModelTest, EmptySmartEditPromptIsSubmittedAndAMenuPauseStays)
{
    auto bar = makeBar(QStringLiteral("text"), true);
    bar->submitSmartEdit();
    // An empty prompt still makes the full three entries: onClick, the run with an empty prompt,
    // and the hide.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "ai quillmothai.action.custom(prompt: \"\") on text");
    // The run raised the pause and lifted it again, leaving it off.
    EXPECT_FALSE(pause.pause());

    pause.setPause(true); // paused from the menu: the user's pause is theirs
    bar->submitSmartEdit();
    EXPECT_TRUE(pause.pause());
}

TEST_F(PopBarModelTest, APauseSetFromTheMenuWhileALoadRunsStaysWhenItEnds)
{
    auto bar = makeBar(QStringLiteral("text"), true);
    // Loading raises the pause itself; once the menu turns it off and on again, the pause counts
    // as the user's, so ending the load leaves it set.
    bar->setLoading(true);
    ASSERT_TRUE(pause.pause()) << "the monitor rests while the load runs";
    pause.setPause(false); // Resume, then Pause, from the menu
    pause.setPause(true);
    bar->setLoading(false);
    EXPECT_TRUE(pause.pause());

    pause.setPause(false);
    // With the pause off, this load raises it afresh, so stop lifts it.
    bar->setLoading(true);
    bar->stop();
    EXPECT_FALSE(pause.pause()) << "a pause the load raised is lifted with it";
}

TEST_F(PopBarModelTest, SmartEditActionIsDescribedAsTheCustomKind)
{
    const PerformAction smartEdit = makeSmartEditAction(QStringLiteral("Be brief"), behaviours);
    EXPECT_EQ(smartEdit.actionMeta().title, QStringLiteral("Smart Edit"));
    EXPECT_EQ(smartEdit.actionMeta().icon, QStringLiteral("pencil"));
    EXPECT_EQ(smartEdit.actionMeta().identifier,
              LLMAction(LLMAction::Kind::custom, QStringLiteral("Be brief")).identifier());
    EXPECT_TRUE(smartEdit.actionMeta().after.isEmpty());
    EXPECT_FALSE(smartEdit.actionMeta().shouldBeDisplayed);
}

TEST_F(PopBarModelTest, CompactButtonTurnsTheSameBarIntoTheFullBar)
{
    // A single word padded with spaces and a newline is expected to open compact, whereas the
    // two-word texts in the other tests open Full.
    auto bar = makeBar(QStringLiteral("  word\n"));
    EXPECT_EQ(bar->face(), PopBarFace::Compact);
    // face() is expected to follow showOnSelection while the bar is shown, not only at
    // construction; leaveCompactMode then gives Full with the setting back on.
    showOnSelection = false; // the setting turned off while the bar is shown
    EXPECT_EQ(bar->face(), PopBarFace::Full);
    showOnSelection = true;
    bar->leaveCompactMode();
    EXPECT_EQ(bar->face(), PopBarFace::Full);
}

TEST_F(PopBarModelTest, ShowOnSelectionOffAtConstructionGivesTheFullBar)
{
    showOnSelection = false;
    auto bar = makeBar(QStringLiteral("word"));
    showOnSelection = true;
    EXPECT_FALSE(bar->isCompactMode());
    EXPECT_EQ(bar->face(), PopBarFace::Full);
}

TEST_F(PopBarModelTest, DotsCountZeroToThreeAndWrap)
{
    auto bar = makeBar(QStringLiteral("x"));
    std::vector<int> seen;
    // From 0 each tick adds one modulo 4, so the fourth tick wraps to 0 and the fifth gives 1
    // again.
    for (int i = 0; i < 5; ++i) {
        bar->tickDots();
        seen.push_back(bar->dotCount());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
}
