/*
 * Drives the Actions settings page and checks what it shows against what reaches the settings
 * file. It covers the first-run order, repair of a stored order, case-insensitive search with its
 * usage events, the move and pin buttons, the hover highlight, outside edits to the file and an
 * unreadable pin list. Helpers build the expected identifier lists from the action types
 * themselves. OrderWrites counts writes of the order key through the store's change signal, so a
 * real write can be told apart from an unchanged file. Tests that need a restart call launch
 * before openPage, so the page reads a freshly built store and preferences.
 */
#include "ActionsPageFixture.h"

#include "actions/ActionIdentifiers.h"
#include "actions/LLMAction.h"
#include "actions/TranslationLanguage.h"
#include "settings/ActionListModel.h"
#include "settings/CircleSymbolButton.h"
#include "settings/SlidingColumn.h"
#include "shared/ColorTheme.h"
#include "support/LogCapture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString copy = ActionIdentifiers::copy;
const QString readAloud = ActionIdentifiers::readAloud;

// The pins a fresh settings file is expected to start with, in order; tests compare the stored
// "pinnedActions" list against it directly, so its order matters.
QStringList defaultPins()
{
    using Kind = LLMAction::Kind;
    return {readAloud,
            LLMAction(Kind::translate, QStringLiteral("english")).identifier(),
            LLMAction(Kind::custom).identifier(),
            LLMAction(Kind::rewriteInFriendlyTone).identifier(),
            LLMAction(Kind::fixSpellingAndGrammar).identifier(),
            LLMAction(Kind::summarize).identifier(),
            LLMAction(Kind::simplifyMyWriting).identifier(),
            LLMAction(Kind::explainThis).identifier()};
}

// The catalogue order: web search, copy and read aloud, then every LLMAction case, the custom
// action, and one translate action per known language. Read aloud, custom and the english
// translation also appear in defaultPins, so the first test skips repeats when joining the two.
QStringList catalogueOrder()
{
    QStringList order{ActionIdentifiers::webSearch, copy, readAloud};
    for (const LLMAction& kind : LLMAction::allCases())
        order.append(kind.identifier());
    order.append(LLMAction(LLMAction::Kind::custom).identifier());
    for (const TranslationLanguage& language : TranslationLanguage::all())
        order.append(LLMAction(LLMAction::Kind::translate, language.englishName()).identifier());
    return order;
}

// Writes to "actionOrder" from now on.
class OrderWrites {
public:
    // The spy connects on construction, so only emissions after this point are counted.
    explicit OrderWrites(SettingsStore& store)
        : m_spy(&store, &SettingsStore::valueChanged)
    {
    }
    // Counts only emissions whose first argument, the key, reads "actionOrder", so writes to the
    // pin list are ignored; each comparison adds 0 or 1.
    int count() const
    {
        int writes = 0;
        for (const QList<QVariant>& call : m_spy)
            writes += call.first().toString() == QLatin1String("actionOrder");
        return writes;
    }

private:
    QSignalSpy m_spy;
};

void waitForSlides()
{
    // The 50 ms margin lets the row's slide animation finish before its position is checked.
    QTest::qWait(SlidingColumn::slideMs + 50);
}

using ActionListViewTest = ActionsPageFixture;

TEST_F(ActionListViewTest, FirstOpeningShowsTheDefaultPinsThenTheCatalogueAndStoresTheOrderOnce)
{
    // Expected first-run order: the default pins, then each catalogue identifier not already among
    // them, so every identifier appears once.
    QStringList expected = defaultPins();
    for (const QString& identifier : catalogueOrder()) {
        if (!expected.contains(identifier))
            expected.append(identifier);
    }
    // Fixes the full list at 63 rows; the row counts in the later tests rely on this.
    ASSERT_EQ(expected.size(), 63);

    OrderWrites writes(*store);
    auto page = openPage();
    EXPECT_EQ(identifiers(*page), expected);
    // The first showing stores the computed order exactly once and records no usage events.
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(storedList("actionOrder"), expected);
    EXPECT_TRUE(features().isEmpty());

    // Closing and reopening within the same launch must neither write the order again nor change
    // the file's bytes.
    page.reset();
    const QByteArray before = fileBytes();
    OrderWrites again(*store);
    auto second = openPage();
    EXPECT_EQ(identifiers(*second), expected);
    EXPECT_EQ(again.count(), 0);
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(ActionListViewTest, ShowingThePageDropsUnknownIdentifiersAndAppendsMissingOnes)
{
    // Worked case: the first 60 catalogue identifiers in reverse, with an unknown identifier at
    // index 5. The page should drop the unknown one, keep the reversed 60 as they are and append
    // the remaining catalogue entries in catalogue order.
    QStringList stored = catalogueOrder().mid(0, 60);
    std::reverse(stored.begin(), stored.end());
    stored.insert(5, QStringLiteral("quillmothai.gone"));
    writeFile({{"pinnedActions", QJsonArray{copy}}, {"actionOrder", QJsonArray::fromStringList(stored)}});
    // Rebuilds store and preferences so they read the file just written.
    launch();

    auto page = openPage();
    stored.removeAll(QStringLiteral("quillmothai.gone"));
    const QStringList expected = stored + catalogueOrder().mid(60);
    EXPECT_EQ(storedList("actionOrder"), expected);
    EXPECT_EQ(identifiers(*page), expected);
    // Repairing the order leaves the stored pin list as it was.
    EXPECT_EQ(storedList("pinnedActions"), QStringList{copy});
}

TEST_F(ActionListViewTest, SearchFiltersTitlesIgnoringCaseAndHidesTheMoveButtons)
{
    auto page = openPage();
    QStringList withBlank;
    // Titles that contain a blank, in the catalogue's own order; the " " query must return exactly
    // these rows in this order.
    for (const PerformAction& action : plugins->allActions()) {
        if (action.actionMeta().title.contains(QLatin1Char(' ')))
            withBlank.append(action.actionMeta().title);
    }
    // Keeps the blank query from passing on a near-empty list.
    ASSERT_GT(withBlank.size(), 30);

    const struct {
        const char* query;
        QStringList titles;
    } cases[] = {
        {"copy", {"Copy", "Edit Like Copy Editor"}},
        {"COPY", {"Copy", "Edit Like Copy Editor"}},
        {"cOpY", {"Copy", "Edit Like Copy Editor"}},
        {" ", withBlank},
        {"zzz", {}},
    };
    // keyClicks appends to the field, so each case relies on the clear button at the end of the
    // previous case to start from empty text.
    for (const auto& c : cases) {
        QTest::keyClicks(page->searchField(), QString::fromUtf8(c.query));
        EXPECT_EQ(titles(*page), c.titles) << c.query;
        EXPECT_EQ(page->showsEmptyState(), c.titles.isEmpty()) << c.query;
        EXPECT_TRUE(page->clearButton()->isVisible()) << c.query;
        for (const ActionRow* row : page->rows())
            EXPECT_FALSE(row->showsMoveButtons()) << c.query;
        page->clearButton()->click();
    }

    // Once the field is cleared, all 63 rows return and the move buttons show again, since they
    // are hidden only while a query is set.
    EXPECT_EQ(page->rows().size(), 63);
    EXPECT_FALSE(page->showsEmptyState());
    EXPECT_FALSE(page->clearButton()->isVisible());
    for (const ActionRow* row : page->rows())
        EXPECT_TRUE(row->showsMoveButtons());
}

TEST_F(ActionListViewTest, SearchEventsFollowEveryChangeAndTheClearButtonComesFirst)
{
    auto page = openPage();
    QTest::keyClicks(page->searchField(), QStringLiteral("zq"));
    QTest::keyClick(page->searchField(), Qt::Key_Backspace);
    QTest::keyClick(page->searchField(), Qt::Key_Backspace);
    // Each keystroke that changes the text records one search event: two letters plus two
    // backspaces make four, and the stored query ends empty.
    EXPECT_EQ(features(), QStringList(4, QStringLiteral("action_search_used")));
    EXPECT_EQ(preferences->searchQuery(), QString());

    analytics.events.clear();
    QTest::keyClicks(page->searchField(), QStringLiteral("zz"));
    EXPECT_TRUE(page->showsEmptyState());
    QTest::mouseClick(page->clearButton(), Qt::LeftButton);
    // Trace: "zz" gives two search events; the clear button then records its own event before the
    // event for the text becoming empty.
    EXPECT_EQ(features(),
              (QStringList{"action_search_used", "action_search_used", "action_search_cleared", "action_search_used"}));
    EXPECT_EQ(page->searchField()->text(), QString());
    EXPECT_EQ(page->rows().size(), 63);
    EXPECT_FALSE(page->clearButton()->isVisible());
}

TEST_F(ActionListViewTest, SearchTextOutlivesThePageButNotTheProgram)
{
    auto page = openPage();
    QTest::keyClicks(page->searchField(), QStringLiteral("copy"));
    // Closing the page keeps the query, which is held by the preferences object, so the next page
    // opens already filtered and records no event.
    page.reset();
    analytics.events.clear();

    auto again = openPage();
    EXPECT_EQ(again->searchField()->text(), QStringLiteral("copy"));
    EXPECT_EQ(titles(*again), (QStringList{"Copy", "Edit Like Copy Editor"}));
    EXPECT_TRUE(again->clearButton()->isVisible());
    EXPECT_TRUE(features().isEmpty());
    again.reset();

    // launch replaces the preferences, so the query is gone after the simulated restart.
    launch();
    auto afterRestart = openPage();
    EXPECT_EQ(afterRestart->searchField()->text(), QString());
    EXPECT_EQ(afterRestart->rows().size(), 63);
    EXPECT_TRUE(features().isEmpty());
}

TEST_F(ActionListViewTest, MoveButtonsSwapNeighboursAndDoNothingAtTheEnds)
{
    auto page = openPage();
    const QStringList before = identifiers(*page);
    const QByteArray bytes = fileBytes();
    OrderWrites writes(*store);

    // The first row has nothing above it and the last row nothing below, so both clicks must leave
    // the order, the file bytes and the store untouched.
    page->rows().first()->moveUpButton()->click();
    page->rows().last()->moveDownButton()->click();
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(fileBytes(), bytes);
    EXPECT_EQ(identifiers(*page), before);

    // Moving row 1 down swaps it with row 2: one order write, and the pin list stays the default.
    page->rows().at(1)->moveDownButton()->click();
    QStringList swapped = before;
    swapped.swapItemsAt(1, 2);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(storedList("actionOrder"), swapped);
    EXPECT_EQ(identifiers(*page), swapped);
    EXPECT_EQ(storedList("pinnedActions"), defaultPins());
}

TEST_F(ActionListViewTest, PinningMovesTheRowToTheTopAndOntoTheBarAndUnpinningLeavesIt)
{
    auto page = openPage();
    const QStringList before = identifiers(*page);
    // Row 30 lies past the eight default pins, so it starts unpinned.
    ActionRow* middle = page->rows().at(30);
    const QString pinned = middle->identifier();
    ASSERT_FALSE(middle->isPinned());
    EXPECT_EQ(middle->pinButton()->symbol(), QStringLiteral("pin"));

    middle->pinButton()->click();
    // Pinning appends to the end of the pin list but moves the row to index 0 of the order; the
    // bar's first action follows the order, not the pin list.
    EXPECT_EQ(storedList("pinnedActions"), defaultPins() + QStringList{pinned});
    QStringList order = before;
    order.move(30, 0);
    EXPECT_EQ(storedList("actionOrder"), order);
    EXPECT_EQ(page->rows().first(), middle);
    EXPECT_EQ(middle->pinButton()->symbol(), QStringLiteral("pin.fill"));
    EXPECT_EQ(middle->pinButton()->symbolColor(), QColor(Qt::white));
    EXPECT_EQ(middle->pinButton()->fill(), colorFromHex(QStringLiteral("#4586E6")));
    EXPECT_EQ(plugins->barActions().first().actionMeta().identifier, pinned);
    waitForSlides();
    // After the slide the row sits at the top of the column, 8 pixels down.
    EXPECT_EQ(middle->y(), 8);

    // After the move, index 3 holds a default pin, because the newly pinned row pushed the
    // defaults down by one.
    ActionRow* third = page->rows().at(3);
    const QString unpinned = third->identifier();
    ASSERT_TRUE(third->isPinned());
    OrderWrites writes(*store);
    // Unpinning changes only the pin list. The order is not written and the row keeps its place,
    // while the button returns to the scheme's plain colours and the action leaves the visible
    // set.
    third->pinButton()->click();
    QStringList pins = defaultPins() + QStringList{pinned};
    pins.removeAll(unpinned);
    EXPECT_EQ(storedList("pinnedActions"), pins);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(storedList("actionOrder"), order);
    EXPECT_EQ(page->rows().at(3), third);
    EXPECT_EQ(third->pinButton()->symbol(), QStringLiteral("pin"));
    EXPECT_EQ(third->pinButton()->symbolColor(), ColorTheme::isDark() ? QColor(Qt::white) : QColor(Qt::black));
    EXPECT_EQ(third->pinButton()->fill(), third->moveUpButton()->fill());
    for (const PerformAction& action : plugins->visibleActions())
        EXPECT_NE(action.actionMeta().identifier, unpinned);
}

TEST_F(ActionListViewTest, PinningWhileSearchingMovesTheActionToTheTopOfTheFilteredList)
{
    auto page = openPage();
    QTest::keyClicks(page->searchField(), QStringLiteral("copy"));
    ASSERT_EQ(titles(*page), (QStringList{"Copy", "Edit Like Copy Editor"}));
    // Within the "copy" filter, the newly pinned row moves to the top of the filtered list.
    page->rows().last()->pinButton()->click();
    EXPECT_EQ(titles(*page), (QStringList{"Edit Like Copy Editor", "Copy"}));
}

TEST_F(ActionListViewTest, HoverFadesTheHighlightInAndOutAndATapOnlySelects)
{
    auto page = openPage();
    ActionRow* row = page->rows().at(2);
    // Enter and leave are sent directly, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->isHovering());
    // Right after entering, the highlight has only begun to fade in; QTRY_COMPARE polls until it
    // reaches 1.
    EXPECT_LT(row->highlightLevel(), 1);
    QTRY_COMPARE(row->highlightLevel(), 1.0);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
    EXPECT_FALSE(row->isHovering());
    QTRY_COMPARE(row->highlightLevel(), 0.0);

    const QByteArray bytes = fileBytes();
    // A click at x 60, mid-height, only records the selection in preferences: the file stays the
    // same and no event is recorded.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, row->height() / 2));
    EXPECT_EQ(preferences->selectedActionId(), row->identifier());
    EXPECT_EQ(fileBytes(), bytes);
    EXPECT_TRUE(features().isEmpty());
}

// What the bar is built from follows the settings file at its next showing, as does an open page.
TEST_F(ActionListViewTest, ListsChangedInTheFileFromOutsideReachTheBarAndThePage)
{
    auto page = openPage();
    QStringList order = catalogueOrder();
    order.move(order.indexOf(copy), 0);
    // The spy waits for the preferences to notice the outside write; the order is then polled with
    // QTRY_COMPARE rather than checked once.
    QSignalSpy pinned(preferences.get(), &ActionPreferences::pinnedActionsChanged);
    // Pins are written as read aloud then copy, while copy is moved to the front of the order.
    writeFile({{"pinnedActions", QJsonArray{readAloud, copy}}, {"actionOrder", QJsonArray::fromStringList(order)}});
    ASSERT_TRUE(pinned.wait(5000));
    QTRY_COMPARE(preferences->orderedActions(), order);

    QStringList bar;
    for (const PerformAction& action : plugins->barActions())
        bar.append(action.actionMeta().identifier);
    // The bar lists copy before read aloud, following the order rather than the pin list.
    EXPECT_EQ(bar, (QStringList{copy, readAloud}));
    EXPECT_EQ(identifiers(*page), order);
    EXPECT_TRUE(page->rows().first()->isPinned());
}

TEST_F(ActionListViewTest, UnreadablePinnedListShowsTheDefaultsAndKeepsTheStoredOrder)
{
    QStringList order = catalogueOrder();
    std::reverse(order.begin(), order.end());
    // The pin list is a string instead of an array, while the order is a valid reversed catalogue.
    writeFile({{"pinnedActions", "not-a-list"}, {"actionOrder", QJsonArray::fromStringList(order)}});
    const QByteArray bytes = fileBytes();
    LogCapture log;
    launch();
    auto page = openPage();

    QStringList named;
    // Exactly one log line may name the pin key, so the unreadable value is reported once.
    for (const QString& line : log.lines()) {
        if (line.contains(QStringLiteral("\"pinnedActions\"")))
            named.append(line);
    }
    EXPECT_EQ(named.size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_EQ(identifiers(*page), order);
    for (const ActionRow* row : page->rows())
        EXPECT_EQ(row->isPinned(), defaultPins().contains(row->identifier())) << row->identifier().toStdString();
    // Falling back to the default pins must not rewrite the file.
    EXPECT_EQ(fileBytes(), bytes);
}

} // namespace
