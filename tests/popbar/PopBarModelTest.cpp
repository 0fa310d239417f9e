#include "popbar/PopBarModel.h"

#include "actions/ActionBehaviours.h"
#include "shared/PauseModel.h"

#include <gtest/gtest.h>

namespace {

// A bar whose collaborators record what happens, in order.
class PopBarModelTest : public ::testing::Test {
protected:
    PopBarServices services()
    {
        PopBarServices s;
        s.pauseModel = &pause;
        s.showOnSelection = [this] { return showOnSelection; };
        s.canShowDropdownBelow = [](int) { return true; };
        s.hidePopBarOriginal = [this] { log.push_back("hide original, loading " + loadingText()); };
        s.closePopBar = [this] { log.push_back("close"); };
        s.behaviours = &behaviours;
        return s;
    }

    PerformAction action(const QString& id, bool withBehaviour = true)
    {
        GenericAction meta;
        meta.title = id;
        meta.icon = QStringLiteral("symbol:star");
        meta.identifier = id;
        PerformAction::Complete complete;
        if (withBehaviour)
            complete = [this, id](const SelectedTextContext& ctx) {
                log.push_back("complete " + id.toStdString() + " on " + ctx.Text.toStdString() + ", loading " + loadingText());
            };
        return PerformAction(meta, complete);
    }

    std::unique_ptr<PopBarModel> makeBar(const QString& text, bool customEdit = false, QList<PerformAction> more = {})
    {
        SelectedTextContext ctx;
        ctx.Text = text;
        auto bar = std::make_unique<PopBarModel>(QList<PerformAction>{action("copy")}, more, ctx,
            [this] { log.push_back("onClick"); }, customEdit, services());
        current = bar.get();
        return bar;
    }

    std::string loadingText() const { return current && current->isLoading() ? "on" : "off"; }

    // Records each behaviour's run into the shared log as it happens.
    class LoggingBehaviours final : public ActionBehaviours {
    public:
        explicit LoggingBehaviours(std::vector<std::string>& log) : m_log(log) {}
        PerformAction::Complete aiPrompt(const AiPromptAction& ai) const override
        {
            return recorder("ai " + ai.action.identifier().toStdString());
        }
        PerformAction::Complete webSearch(const WebSearchAction&) const override { return recorder("webSearch"); }
        PerformAction::Complete copy() const override { return recorder("copy"); }
        PerformAction::Complete readAloud() const override { return recorder("readAloud"); }
        PerformAction::Complete customEdit() const override { return recorder("customEdit"); }

    private:
        PerformAction::Complete recorder(const std::string& what) const
        {
            return [this, what](const SelectedTextContext& ctx) { m_log.push_back(what + " on " + ctx.Text.toStdString()); };
        }
        std::vector<std::string>& m_log;
    };

    PauseModel pause;
    bool showOnSelection = true;
    std::vector<std::string> log;
    PopBarModel* current = nullptr;
    LoggingBehaviours behaviours{log};
};

} // namespace

TEST_F(PopBarModelTest, ButtonRunsOnClickThenBehaviourWhileLoadingThenHidesOriginal)
{
    auto bar = makeBar(QStringLiteral("two words"));
    pause.setPause(true); // paused from the menu
    bar->runButtonAction(bar->actions().first());
    const std::vector<std::string> expected{"onClick", "complete copy on two words, loading on", "hide original, loading off"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(bar->isLoading());
    EXPECT_TRUE(pause.pause()); // a button leaves the pause flag alone
}

TEST_F(PopBarModelTest, ButtonWithoutBehaviourStaysLoadingUntilStop)
{
    auto bar = makeBar(QStringLiteral("two words"));
    bar->runButtonAction(action("nothing", false));
    EXPECT_EQ(log, std::vector<std::string>{"onClick"});
    EXPECT_EQ(bar->face(), PopBarFace::Loading);
    pause.setPause(true);
    bar->stop();
    EXPECT_FALSE(bar->isLoading());
    EXPECT_FALSE(pause.pause()); // the stop button clears the pause flag
    EXPECT_EQ(bar->face(), PopBarFace::Full);
}

TEST_F(PopBarModelTest, OverflowRowClosesListRunsOnceAndNeitherHidesNorCallsOnClick)
{
    auto bar = makeBar(QStringLiteral("two words"), false, {action("summarize")});
    pause.setPause(true);
    bar->setShowDropdown(true);
    bar->runOverflowAction(bar->moreActions().first());
    EXPECT_EQ(log, std::vector<std::string>{"complete summarize on two words, loading on"});
    EXPECT_FALSE(bar->showDropdown());
    EXPECT_FALSE(bar->isLoading());
    EXPECT_TRUE(pause.pause());
}

TEST_F(PopBarModelTest, SmartEditSubmitsThePromptAsTypedWithThePauseRaisedAroundTheRun)
{
    auto bar = makeBar(QStringLiteral("some text"), true);
    EXPECT_EQ(bar->face(), PopBarFace::SmartEdit);
    QObject::connect(&pause, &PauseModel::pauseChanged, [this](bool p) { log.push_back(p ? "pause on" : "pause off"); });
    bar->setInputText(QStringLiteral(" Make it \"short\" "));
    bar->submitSmartEdit();
    const QString identifier = LLMAction(LLMAction::Kind::custom, QStringLiteral(" Make it \"short\" ")).identifier();
    const std::vector<std::string> expected{
        "onClick", "pause on", "ai " + identifier.toStdString() + " on some text", "pause off", "hide original, loading off"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(bar->inputText(), QStringLiteral(" Make it \"short\" "));
}

TEST_F(PopBarModelTest, EmptySmartEditPromptIsSubmittedAndAMenuPauseIsCleared)
{
    auto bar = makeBar(QStringLiteral("text"), true);
    bar->submitSmartEdit();
    ASSERT_EQ(log.size(), 3u);
    pause.setPause(true); // paused from the menu: a submit ends by clearing it
    bar->submitSmartEdit();
    EXPECT_FALSE(pause.pause());
    EXPECT_EQ(log[1], "ai quillmothai.action.custom(prompt: \"\") on text");
}

TEST_F(PopBarModelTest, SmartEditActionIsDescribedAsTheCustomKind)
{
    const PerformAction smartEdit = makeSmartEditAction(QStringLiteral("Be brief"), behaviours);
    EXPECT_EQ(smartEdit.actionMeta().title, QStringLiteral("Smart Edit"));
    EXPECT_EQ(smartEdit.actionMeta().icon, QStringLiteral("pencil"));
    EXPECT_EQ(smartEdit.actionMeta().identifier, LLMAction(LLMAction::Kind::custom, QStringLiteral("Be brief")).identifier());
    EXPECT_TRUE(smartEdit.actionMeta().after.isEmpty());
    EXPECT_FALSE(smartEdit.actionMeta().shouldBeDisplayed);
}

TEST_F(PopBarModelTest, CompactButtonTurnsTheSameBarIntoTheFullBar)
{
    auto bar = makeBar(QStringLiteral("  word\n"));
    EXPECT_EQ(bar->face(), PopBarFace::Compact);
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
    for (int i = 0; i < 5; ++i) {
        bar->tickDots();
        seen.push_back(bar->dotCount());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
}
