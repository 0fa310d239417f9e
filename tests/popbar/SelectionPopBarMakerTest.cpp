/*
 * Checks that the pop-bar maker builds its next bar ahead of time and hands that spare out on the
 * next selection, looking just like a bar made for that selection. The spare is built only on an
 * event-loop turn after the last handed-out bar has been deleted. The fixture wires the settings
 * store, action preferences, plugin manager and hidden-window state into the maker. Tests compare
 * a handed-out spare with a PopBarView built directly from the plugin manager's lists. They also
 * check that no spare exists while a bar is out, and that changing the pinned actions throws the
 * spare away.
 */
#include "popbar/SelectionPopBarMaker.h"

#include "BarRecorder.h"
#include "ManualScheduler.h"
#include "actions/ActionPreferences.h"
#include "actions/PluginManager.h"
#include "fakes/FakePreferredLanguages.h"
#include "popbar/PopBarView.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"
#include "windows/PopBarWindowHidden.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

class SelectionPopBarMakerTest : public ::testing::Test, protected BarRecorder {
protected:
    static SelectedTextContext selection(const QString& text)
    {
        SelectedTextContext ctx;
        ctx.Text = text;
        return ctx;
    }

    // A bar handed out and gone, as the window manager lets it go when it closes: the next one is
    // made ahead on a later turn.
    void showAndClose(const QString& text)
    {
        // The caller owns the returned bar, so deleting it here and running one event-loop turn
        // lets the maker build a spare, which the next makePopBar call hands out.
        delete maker.makePopBar(selection(text));
        QCoreApplication::processEvents();
    }

    static QStringList identifiers(const QList<PerformAction>& actions)
    {
        QStringList list;
        for (const PerformAction& action : actions)
            list.append(action.actionMeta().identifier);
        return list;
    }

    TempHome home;
    SettingsStore store{home.path(QStringLiteral("settings.json"))};
    FakePreferredLanguages languages{{QStringLiteral("en-US")}};
    ActionPreferences preferences{store, languages};
    PluginManager plugins{preferences, store, behaviours};
    PopBarWindowHidden hidden{store};
    // Declared after plugins and hidden, so both exist when the maker is built; members are
    // destroyed in reverse order, so the maker goes first.
    SelectionPopBarMaker maker{plugins, services(), hidden};
    // Used only for the directly built PopBarView that each handed-out bar is compared with.
    ManualScheduler scheduler;
};

} // namespace

TEST_F(SelectionPopBarMakerTest, ABarMadeAheadShowsTheSelectionAsABarMadeForItWould)
{
    const struct {
        const char* text;
        bool showOnSelection;
        bool listFitsBelow;
        PopBarFace face;
    } cases[] = {
        {"two words", true, true, PopBarFace::Full},
        {"two words", true, false, PopBarFace::Full},
        {"word", true, true, PopBarFace::Compact},
        {"word", false, false, PopBarFace::Full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // What the pointer and the setting were when the bar was made ahead.
        showOnSelection = !c.showOnSelection;
        listFitsBelow = !c.listFitsBelow;
        showAndClose(QStringLiteral("before"));
        const PopBarView* spare = maker.spare();
        ASSERT_NE(spare, nullptr);

        showOnSelection = c.showOnSelection;
        listFitsBelow = c.listFitsBelow;
        // makePopBar returns a plain widget pointer; unique_ptr deletes the bar at the end of each
        // case, which lets the next case's showAndClose build a new spare.
        std::unique_ptr<PopBarView> bar(static_cast<PopBarView*>(maker.makePopBar(selection(c.text))));
        EXPECT_EQ(bar.get(), spare);
        // Once handed out, the spare is no longer held by the maker.
        EXPECT_EQ(maker.spare(), nullptr);
        const PluginManager::BarLists lists = plugins.barAndMoreActions();
        PopBarView fresh(lists.bar, lists.more, selection(c.text), {}, false, services(), scheduler);

        EXPECT_EQ(bar->model().ctx().Text, c.text);
        EXPECT_EQ(bar->face(), c.face);
        EXPECT_EQ(fresh.face(), c.face);
        EXPECT_EQ(bar->model().canShowDropdownBelow(), c.listFitsBelow);
        // Equal size hints show that the spare's layout was redone for the new text and flags, not
        // kept from "before".
        EXPECT_EQ(bar->sizeHint(), fresh.sizeHint());
        EXPECT_EQ(identifiers(bar->model().actions()), identifiers(lists.bar));
        EXPECT_EQ(identifiers(bar->model().moreActions()), identifiers(lists.more));
        EXPECT_FALSE(bar->model().showDropdown());
        EXPECT_FALSE(bar->model().isLoading());
    }
}

TEST_F(SelectionPopBarMakerTest, NoBarIsMadeAheadWhileOneIsHandedOut)
{
    QPointer<QWidget> first = maker.makePopBar(selection(QStringLiteral("two words")));
    QCoreApplication::processEvents();
    EXPECT_EQ(maker.spare(), nullptr);
    delete first;
    // Deleting the bar alone does not build a spare; that waits for the next event-loop turn.
    EXPECT_EQ(maker.spare(), nullptr); // not while the bar is taken apart
    QCoreApplication::processEvents();
    EXPECT_NE(maker.spare(), nullptr);
}

TEST_F(SelectionPopBarMakerTest, ABarMadeAheadOfAChangeOfPinnedActionsIsNotShown)
{
    showAndClose(QStringLiteral("before"));
    const QPointer<const PopBarView> spare = maker.spare();
    ASSERT_FALSE(spare.isNull());
    const QString unpinned = preferences.pinnedActions().first();
    // Unpinning the first pinned action changes the bar list after the spare was built.
    preferences.togglePin(unpinned);

    std::unique_ptr<PopBarView> bar(static_cast<PopBarView*>(maker.makePopBar(selection(QStringLiteral("two words")))));
    // A QPointer turns null only when its object is destroyed, so this shows the maker deleted the
    // stale spare.
    EXPECT_TRUE(spare.isNull()); // dropped, not kept for later
    EXPECT_FALSE(identifiers(bar->model().actions()).contains(unpinned));
    EXPECT_EQ(identifiers(bar->model().actions()), identifiers(plugins.barAndMoreActions().bar));
}
