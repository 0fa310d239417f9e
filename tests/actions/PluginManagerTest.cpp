/*
 * Tests PluginManager, which builds the built-in action catalogue, runs each entry through
 * injected behaviours, and splits the pinned actions into a bar and an overflow list. Settings are
 * written as JSON into a settings fixture file before the store, preferences and manager are built
 * on top of it. The ordering rules are tested across several cases: a saved order ranks actions
 * first, the remaining actions keep built-in order, unknown or repeated identifiers are skipped,
 * and identifiers must match in case. When no stored lists exist, the defaults depend on the
 * preferred language supplied by the fake.
 */
#include "actions/PluginManager.h"
#include "ActionFixtures.h"
#include "actions/ActionPreferences.h"
#include "fakes/FakeActionBehaviours.h"
#include "fakes/FakePreferredLanguages.h"
#include "shared/SettingsKeys.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Expected built-in catalogue, one row per action, in the exact order allActions returns it. Row
// index i matches action index i and run index i in the tests below. shouldBeDisplayed is checked
// as given per row, for example true for "Explain This" and false for "Copy".
const struct CatalogueRow {
    const char* title;
    const char* icon;
    const char* identifier;
    bool shouldBeDisplayed;
} catalogue[] = {
    {"Search", "symbol:magnifyingglass", "quillmothai.websearch", false},
    {"Copy", "symbol:doc.on.clipboard", "quillmothai.copy", false},
    {"Read Aloud", "symbol:play.circle", "quillmothai.readaloud", false},
    {"Respond To this", "symbol:arrow.uturn.right", "quillmothai.action.respondtothis", false},
    {"Improve Writing", "symbol:pencil.and.outline", "quillmothai.action.improvewriting", false},
    {"Expand My Writing", "symbol:text.badge.plus", "quillmothai.action.expandmywriting", false},
    {"Fix Spelling and Grammar", "symbol:checkmark.seal", "quillmothai.action.fixspellingandgrammar", false},
    {"Simplify My Writing", "symbol:text.line.first.and.arrowtriangle.forward", "quillmothai.action.simplifymywriting",
     false},
    {"Explain This", "symbol:lightbulb.circle", "quillmothai.action.explainthis", true},
    {"List Key Takeaways", "symbol:list.bullet.clipboard", "quillmothai.action.listkeytakeaways", true},
    {"Summarize", "symbol:doc.plaintext", "quillmothai.action.summarize", true},
    {"Summarize Longer", "symbol:doc.plaintext.fill", "quillmothai.action.summarizelonger", true},
    {"Rewrite in Friendly Tone", "symbol:face.smiling", "quillmothai.action.rewriteinfriendlytone", false},
    {"Rewrite in Professional Tone", "symbol:briefcase.fill", "quillmothai.action.rewriteinprofessionaltone", false},
    {"Rewrite in Persuasive Tone", "symbol:megaphone.fill", "quillmothai.action.rewriteinpersuasivetone", false},
    {"Rewrite in Instructive Tone", "symbol:book.pages", "quillmothai.action.rewriteininstructivetone", false},
    {"Rewrite in Humorous Tone", "symbol:pencil.and.outline", "quillmothai.action.rewriteinhumoroustone", false},
    {"Rewrite in Sarcastic Tone", "symbol:text.bubble", "quillmothai.action.rewriteinsarcastictone", false},
    {"Write Disagreement", "symbol:exclamationmark.bubble", "quillmothai.action.writedisagreement", false},
    {"Edit Like Copy Editor", "symbol:highlighter", "quillmothai.action.editlikecopyeditor", false},
    {"Suggest Title Options", "symbol:textformat.size", "quillmothai.action.suggesttitleoptions", true},
    {"Suggest Tweets", "symbol:at.circle", "quillmothai.action.suggesttweets", true},
    {"Generate Overview", "symbol:doc.text.magnifyingglass", "quillmothai.action.generateoverview", true},
    {"Generate Counter Argument", "symbol:arrow.left.arrow.right.circle", "quillmothai.action.generatecounterargument",
     false},
    {"Generate Email", "symbol:envelope.fill", "quillmothai.action.generateemail", true},
    {"List Action Items", "symbol:checklist", "quillmothai.action.listactionitems", true},
    {"Write Blog Post", "symbol:newspaper", "quillmothai.action.writeblogpost", true},
    {"Format Paragraphs", "symbol:text.justify.left", "quillmothai.action.formatparagraphs", false},
    {"Write Analogies", "symbol:arrow.triangle.branch", "quillmothai.action.writeanalogies", false},
    {"Complete Code", "symbol:curlybraces.square", "quillmothai.action.completecode", false},
    {"Smart Edit", "symbol:pencil", "quillmothai.action.custom(prompt: \"\")", false},
    {"Translate to English", "text:EN", "quillmothai.action.translate(tolanguage: \"english\")", false},
    {"Translate to French", "text:FR", "quillmothai.action.translate(tolanguage: \"french\")", false},
    {"Translate to Spanish", "text:ES", "quillmothai.action.translate(tolanguage: \"spanish\")", false},
    {"Translate to German", "text:DE", "quillmothai.action.translate(tolanguage: \"german\")", false},
    {"Translate to Italian", "text:IT", "quillmothai.action.translate(tolanguage: \"italian\")", false},
    {"Translate to Portuguese", "text:PT", "quillmothai.action.translate(tolanguage: \"portuguese\")", false},
    {"Translate to Dutch", "text:NL", "quillmothai.action.translate(tolanguage: \"dutch\")", false},
    {"Translate to Russian", "text:RU", "quillmothai.action.translate(tolanguage: \"russian\")", false},
    {"Translate to Chinese", "text:ZH", "quillmothai.action.translate(tolanguage: \"chinese\")", false},
    {"Translate to Japanese", "text:JA", "quillmothai.action.translate(tolanguage: \"japanese\")", false},
    {"Translate to Korean", "text:KO", "quillmothai.action.translate(tolanguage: \"korean\")", false},
    {"Translate to Arabic", "text:AR", "quillmothai.action.translate(tolanguage: \"arabic\")", false},
    {"Translate to Hindi", "text:HI", "quillmothai.action.translate(tolanguage: \"hindi\")", false},
    {"Translate to Bengali", "text:BN", "quillmothai.action.translate(tolanguage: \"bengali\")", false},
    {"Translate to Turkish", "text:TR", "quillmothai.action.translate(tolanguage: \"turkish\")", false},
    {"Translate to Polish", "text:PL", "quillmothai.action.translate(tolanguage: \"polish\")", false},
    {"Translate to Romanian", "text:RO", "quillmothai.action.translate(tolanguage: \"romanian\")", false},
    {"Translate to Greek", "text:EL", "quillmothai.action.translate(tolanguage: \"greek\")", false},
    {"Translate to Hebrew", "text:HE", "quillmothai.action.translate(tolanguage: \"hebrew\")", false},
    {"Translate to Swedish", "text:SV", "quillmothai.action.translate(tolanguage: \"swedish\")", false},
    {"Translate to Norwegian", "text:NO", "quillmothai.action.translate(tolanguage: \"norwegian\")", false},
    {"Translate to Danish", "text:DA", "quillmothai.action.translate(tolanguage: \"danish\")", false},
    {"Translate to Finnish", "text:FI", "quillmothai.action.translate(tolanguage: \"finnish\")", false},
    {"Translate to Hungarian", "text:HU", "quillmothai.action.translate(tolanguage: \"hungarian\")", false},
    {"Translate to Czech", "text:CS", "quillmothai.action.translate(tolanguage: \"czech\")", false},
    {"Translate to Slovak", "text:SK", "quillmothai.action.translate(tolanguage: \"slovak\")", false},
    {"Translate to Ukrainian", "text:UK", "quillmothai.action.translate(tolanguage: \"ukrainian\")", false},
    {"Translate to Thai", "text:TH", "quillmothai.action.translate(tolanguage: \"thai\")", false},
    {"Translate to Vietnamese", "text:VI", "quillmothai.action.translate(tolanguage: \"vietnamese\")", false},
    {"Translate to Malay", "text:MS", "quillmothai.action.translate(tolanguage: \"malay\")", false},
    {"Translate to Indonesian", "text:ID", "quillmothai.action.translate(tolanguage: \"indonesian\")", false},
    {"Translate to Persian", "text:FA", "quillmothai.action.translate(tolanguage: \"persian\")", false},
};

// Maps actions to their identifiers in list order, so a whole ordering can be compared with one
// EXPECT_EQ.
QStringList identifiers(const QList<PerformAction>& actions)
{
    QStringList list;
    for (const PerformAction& action : actions)
        list.append(action.actionMeta().identifier);
    return list;
}

// Same as identifiers but collects titles, for the cases that state expectations by display name.
QStringList titles(const QList<PerformAction>& actions)
{
    QStringList list;
    for (const PerformAction& action : actions)
        list.append(action.actionMeta().title);
    return list;
}

// Catalogue identifiers in built-in order, used as the baseline that ordering and pinning cases
// rearrange or slice.
QStringList builtInIdentifiers()
{
    QStringList list;
    for (const CatalogueRow& row : catalogue)
        list.append(QString::fromUtf8(row.identifier));
    return list;
}

// Holds the settings file, fake languages and fake behaviours for the lifetime of a test. The
// store, preferences and manager are rebuilt on each catalogueWith call.
class PluginManagerTest : public ::testing::Test {
protected:
    // A catalogue over stored lists; with no lists given, as on a first launch in French.
    PluginManager& catalogueWith(std::optional<QStringList> pinned = std::nullopt, const QStringList& order = {})
    {
        // When a pinned list is given, both keys are written, even if the list or order is empty.
        // A stored empty pinned list therefore differs from no stored lists: it pins nothing
        // instead of falling back to defaults.
        if (pinned) {
            settings.write(
                QJsonDocument(QJsonObject{{QStringLiteral("pinnedActions"), QJsonArray::fromStringList(*pinned)},
                                          {QStringLiteral("actionOrder"), QJsonArray::fromStringList(order)}})
                    .toJson());
        }
        // Build order follows the dependencies: the store reads the file, preferences wrap the
        // store and languages, and the manager takes preferences, store and behaviours. Each call
        // replaces all three objects, so a reference from an earlier call points at a destroyed
        // manager.
        store = std::make_unique<SettingsStore>(settings.file);
        preferences = std::make_unique<ActionPreferences>(*store, languages);
        manager = std::make_unique<PluginManager>(*preferences, *store, behaviours);
        return *manager;
    }

    SettingsFixture settings;
    // The single preferred language "fr-FR" is what puts "Translate to French" into the default
    // bar.
    FakePreferredLanguages languages{{QStringLiteral("fr-FR")}};
    // Records one string per action run, so tests can check which behaviour ran and with what
    // input.
    FakeActionBehaviours behaviours;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ActionPreferences> preferences;
    std::unique_ptr<PluginManager> manager;
};

TEST_F(PluginManagerTest, CatalogueInBuiltInOrder)
{
    // The pinned list is empty, yet all 63 actions come back, so allActions does not filter by
    // pins.
    const QList<PerformAction> actions = catalogueWith(QStringList(), {}).allActions();
    ASSERT_EQ(actions.size(), 63);
    // Guards the indexing of catalogue[i] below, so a size mismatch fails here instead of reading
    // out of range.
    ASSERT_EQ(std::size(catalogue), 63u);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const GenericAction& meta = actions[i].actionMeta();
        const CatalogueRow& row = catalogue[i];
        EXPECT_EQ(meta.title, QString::fromUtf8(row.title)) << i;
        EXPECT_EQ(meta.icon, QString::fromUtf8(row.icon)) << i;
        EXPECT_EQ(meta.identifier, QString::fromUtf8(row.identifier)) << i;
        EXPECT_EQ(meta.shouldBeDisplayed, row.shouldBeDisplayed) << i;
        // No built-in action carries an "after" list, regex, description or plugin info.
        EXPECT_TRUE(meta.after.isEmpty());
        EXPECT_FALSE(meta.regex || meta.description || actions[i].pluginInfo());
    }
}

TEST_F(PluginManagerTest, EachEntryRunsItsBehaviour)
{
    const QList<PerformAction> actions = catalogueWith(QStringList(), {}).allActions();
    // The search URL is set after the list is built, and run 0 still shows it. The web-search
    // entry therefore reads the setting when it runs. The fake receives the template unexpanded,
    // together with the selection.
    store->set(Keys::SearchURL, QStringLiteral("https://search.example/?q={selected.text}"));
    SelectedTextContext context;
    context.Text = QStringLiteral("sel");
    // complete() returns a callable taking the selection context. Calling each action once in list
    // order makes runs[i] belong to catalogue[i].
    for (const PerformAction& action : actions)
        action.complete()(context);

    ASSERT_EQ(behaviours.runs.size(), 63);
    EXPECT_EQ(behaviours.runs[0], QStringLiteral("webSearch https://search.example/?q={selected.text} sel"));
    EXPECT_EQ(behaviours.runs[1], QStringLiteral("copy sel"));
    EXPECT_EQ(behaviours.runs[2], QStringLiteral("readAloud sel"));
    EXPECT_EQ(behaviours.runs[3], QStringLiteral("aiPrompt quillmothai.action.respondtothis sel"));
    // Index 29 (Complete Code) still goes through aiPrompt with its identifier, while index 30
    // (Smart Edit) runs customEdit instead.
    EXPECT_EQ(behaviours.runs[29], QStringLiteral("aiPrompt quillmothai.action.completecode sel"));
    EXPECT_EQ(behaviours.runs[30], QStringLiteral("customEdit sel"));
    EXPECT_EQ(behaviours.runs[32], QStringLiteral("aiPrompt quillmothai.action.translate(tolanguage: \"french\") sel"));
    EXPECT_EQ(behaviours.runs[62],
              QStringLiteral("aiPrompt quillmothai.action.translate(tolanguage: \"persian\") sel"));
}

TEST_F(PluginManagerTest, SavedOrderComesFirstAndTheRestKeepsBuiltInOrder)
{
    const QString copy = QStringLiteral("quillmothai.copy");
    const QString smartEdit = QStringLiteral("quillmothai.action.custom(prompt: \"\")");
    // Saved order: an unknown id, copy, smart edit, then copy again. The unknown id is skipped,
    // and the repeated copy is placed only at its first position.
    const QStringList ordered = identifiers(
        catalogueWith(QStringList(), {QStringLiteral("quillmothai.gone"), copy, smartEdit, copy}).allActions());

    // Expected result: copy and smart edit moved to the front, and every other identifier kept in
    // built-in order.
    QStringList expected = builtInIdentifiers();
    expected.removeAll(copy);
    expected.removeAll(smartEdit);
    expected = QStringList{copy, smartEdit} + expected;
    EXPECT_EQ(ordered, expected);
}

// Trace: the ranks are d=0, b=1, a=4, the duplicate d is ignored and x matches nothing. So D comes
// first, then B and B2 (both "b", kept in input order), then A, then unranked C last.
TEST(SortActionsBySavedOrder, RanksByFirstOccurrenceAndIsStable)
{
    QList<PerformAction> actions = {describedAction(QStringLiteral("A"), QStringLiteral("a")),
                                    describedAction(QStringLiteral("B"), QStringLiteral("b")),
                                    describedAction(QStringLiteral("C"), QStringLiteral("c")),
                                    describedAction(QStringLiteral("D"), QStringLiteral("d")),
                                    describedAction(QStringLiteral("B2"), QStringLiteral("b"))};
    sortActionsBySavedOrder(
        actions,
        {QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("d"), QStringLiteral("a")});
    EXPECT_EQ(titles(actions),
              (QStringList{QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("B2"), QStringLiteral("A"),
                           QStringLiteral("C")}));
}

TEST_F(PluginManagerTest, DefaultBarInFrench)
{
    // No stored lists, so the French defaults apply.
    PluginManager& manager = catalogueWith();
    EXPECT_EQ(
        titles(manager.barActions()),
        (QStringList{QStringLiteral("Read Aloud"), QStringLiteral("Translate to French"), QStringLiteral("Smart Edit"),
                     QStringLiteral("Rewrite in Friendly Tone"), QStringLiteral("Fix Spelling and Grammar")}));
    // The defaults total eight: five fill the bar and the remaining three go to the overflow, in
    // this order.
    EXPECT_EQ(titles(manager.moreActions()),
              (QStringList{QStringLiteral("Summarize"), QStringLiteral("Simplify My Writing"),
                           QStringLiteral("Explain This")}));
}

TEST_F(PluginManagerTest, BarTakesFiveAndTheOverflowTheRest)
{
    const QStringList builtIn = builtInIdentifiers();
    // Each case gives the stored pinned list and the expected sizes of the bar and the overflow.
    // The bar holds at most five actions.
    const struct {
        QStringList pinned;
        qsizetype bar;
        qsizetype more;
    } cases[] = {
        {builtIn.mid(0, 5), 5, 0},
        {builtIn.mid(0, 6), 5, 1},
        {builtIn.mid(10, 2), 2, 0},
        {{}, 0, 0},
        {{QStringLiteral("quillmothai.gone"), QStringLiteral("QUILLMOTHAI.COPY")}, 0, 0},
    };
    // The order is always empty here, so pinned actions follow built-in order, and every slice of
    // builtIn is already in that order.
    for (const auto& c : cases) {
        PluginManager& manager = catalogueWith(c.pinned, {});
        EXPECT_EQ(manager.barActions().size(), c.bar) << c.pinned.join(',').toStdString();
        EXPECT_EQ(manager.moreActions().size(), c.more) << c.pinned.join(',').toStdString();
        // Bar followed by overflow equals the valid prefix of the pinned list. For example,
        // pinning the first six gives five in the bar and one in the overflow.
        EXPECT_EQ(identifiers(manager.barActions() + manager.moreActions()), c.pinned.mid(0, c.bar + c.more));
        // The combined call must split exactly as the two separate calls do.
        const PluginManager::BarLists lists = manager.barAndMoreActions();
        EXPECT_EQ(identifiers(lists.bar), identifiers(manager.barActions()));
        EXPECT_EQ(identifiers(lists.more), identifiers(manager.moreActions()));
    }
}

TEST_F(PluginManagerTest, PinnedActionsOutsideTheOrderComeLastInBuiltInOrder)
{
    const QString copy = QStringLiteral("quillmothai.copy");
    const QString readAloud = QStringLiteral("quillmothai.readaloud");
    const QString summarize = QStringLiteral("quillmothai.action.summarize");
    const QString search = QStringLiteral("quillmothai.websearch");
    // Trace: summarize and copy are ranked by the order, and the unknown id there is skipped.
    // Search (built-in index 0) and read aloud (index 2) are pinned but not in the order, so they
    // follow in built-in order.
    PluginManager& manager = catalogueWith(QStringList{summarize, readAloud, copy, search},
                                           {summarize, QStringLiteral("quillmothai.gone"), copy});
    EXPECT_EQ(identifiers(manager.visibleActions()), (QStringList{summarize, copy, search, readAloud}));

    // Unpinning and then pinning read aloud moves it to the front. The existing manager shows the
    // change without being rebuilt, so it reads preferences on each call.
    preferences->togglePin(readAloud);
    preferences->togglePin(readAloud); // pinned again: now first
    EXPECT_EQ(identifiers(manager.visibleActions()), (QStringList{readAloud, summarize, copy, search}));
}

TEST_F(PluginManagerTest, EveryCallBuildsNewButEqualActions)
{
    PluginManager& manager = catalogueWith();
    const QList<PerformAction> first = manager.barActions();
    const QList<PerformAction> second = manager.barActions();
    ASSERT_EQ(first.size(), second.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        // Actions from two calls compare equal even though their ids differ, so equality does not
        // look at id.
        EXPECT_EQ(first[i], second[i]);
        EXPECT_NE(first[i].id(), second[i].id());
    }
}

} // namespace
