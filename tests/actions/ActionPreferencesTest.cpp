/*
 * These tests cover ActionPreferences. It keeps a pinned list and a full action order in a
 * settings file under "pinnedActions" and "actionOrder". It seeds both lists from the first
 * preferred language when nothing is stored, reads them again when the file changes from outside,
 * and moves, filters and sorts actions. Each test writes the fixture's file, then calls launch,
 * which builds a SettingsStore and the preferences over it in that order. Assertions check both
 * the lists in memory and the JSON left in the file. The restart test runs a separate probe
 * process twice, so nothing held in memory links the write to the read.
 */
#include "actions/ActionPreferences.h"
#include "ActionFixtures.h"
#include "fakes/FakePreferredLanguages.h"
#include "support/LogCapture.h"

#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// These identifiers are shared by the tests. smartEdit is the custom action with an empty prompt,
// the same identifier LLMAction(Kind::custom) gives.
const QString readAloud = QStringLiteral("quillmothai.readaloud");
const QString smartEdit = QStringLiteral("quillmothai.action.custom(prompt: \"\")");
const QString copy = QStringLiteral("quillmothai.copy");
const QString webSearch = QStringLiteral("quillmothai.websearch");

// Gives the eight default pins in their fixed order. Only index 1, the translation, depends on the
// language; defaultsWith("french") puts translate(tolanguage: "french") there.
QStringList defaultsWith(const char* language)
{
    return {readAloud,
            QStringLiteral("quillmothai.action.translate(tolanguage: \"%1\")").arg(QLatin1String(language)),
            smartEdit,
            QStringLiteral("quillmothai.action.rewriteinfriendlytone"),
            QStringLiteral("quillmothai.action.fixspellingandgrammar"),
            QStringLiteral("quillmothai.action.summarize"),
            QStringLiteral("quillmothai.action.simplifymywriting"),
            QStringLiteral("quillmothai.action.explainthis")};
}

// Reads one stored key as a string list. A missing key or a value that is not an array gives an
// empty list, and elements that are not strings become empty strings through QJsonValue::toString.
QStringList storedList(const QJsonObject& stored, const char* key)
{
    QStringList list;
    for (const QJsonValue& value : stored.value(QLatin1String(key)).toArray())
        list.append(value.toString());
    return list;
}

// Holds one settings file per test. A test may launch several times over that same file.
class ActionPreferencesTest : public ::testing::Test {
protected:
    // Preferences over the fixture's file as a launch would make them.
    std::unique_ptr<ActionPreferences> launch(const QStringList& preferred = {QStringLiteral("fr-FR")})
    {
        // The languages are set before the preferences are built, because the defaults are chosen
        // while the constructor loads.
        languages.list = preferred;
        // Each launch replaces store, so store always means the latest launch's store, and a spy
        // on it must be made after that launch.
        store = std::make_unique<SettingsStore>(settings.file);
        return std::make_unique<ActionPreferences>(*store, languages);
    }

    // Preferences whose stored lists are exactly these.
    std::unique_ptr<ActionPreferences> launchWith(const QStringList& pinned, const QStringList& order)
    {
        // Writes both keys exactly as given and then launches, so the test starts from known
        // stored lists.
        settings.write(QJsonDocument(QJsonObject{{QStringLiteral("pinnedActions"), QJsonArray::fromStringList(pinned)},
                                                 {QStringLiteral("actionOrder"), QJsonArray::fromStringList(order)}})
                           .toJson());
        return launch();
    }

    // Owns the settings file path and gives helpers to write raw text to it and read it back as a
    // JSON object.
    SettingsFixture settings;
    // Its list is overwritten by each launch; an empty list stands for having no preferred
    // language.
    FakePreferredLanguages languages;
    std::unique_ptr<SettingsStore> store;
};

// With nothing stored, the defaults are held in memory and written under both keys. Only the first
// preferred language counts, so en-US after fr-FR still gives French. The search query starts
// empty and no action is selected.
TEST_F(ActionPreferencesTest, FirstLaunchStoresTheDefaultsUnderBothKeys)
{
    const auto preferences = launch({QStringLiteral("fr-FR"), QStringLiteral("en-US")});
    EXPECT_EQ(preferences->pinnedActions(), defaultsWith("french"));
    EXPECT_EQ(preferences->orderedActions(), preferences->pinnedActions());
    EXPECT_EQ(storedList(settings.stored(), "pinnedActions"), defaultsWith("french"));
    EXPECT_EQ(storedList(settings.stored(), "actionOrder"), defaultsWith("french"));
    EXPECT_EQ(preferences->searchQuery(), QString());
    EXPECT_FALSE(preferences->selectedActionId());
}

// Only the language part of the first tag is used. The script and region are dropped (zh-Hant-TW
// gives chinese), the old code iw gives hebrew, and nb gives norwegian. Catalan is first in one
// case and gives english even though fr-FR follows it, as does an empty list.
TEST_F(ActionPreferencesTest, DefaultTranslationFollowsTheLanguagePartOfTheFirstPreferredLanguage)
{
    const struct {
        QStringList preferred;
        const char* language;
    } cases[] = {
        {{QStringLiteral("zh-Hant-TW")}, "chinese"},
        {{QStringLiteral("pt-BR")}, "portuguese"},
        {{QStringLiteral("nb-NO")}, "norwegian"},
        {{QStringLiteral("iw-IL")}, "hebrew"},
        {{QStringLiteral("ca-ES"), QStringLiteral("fr-FR")}, "english"},
        {{}, "english"},
    };
    for (const auto& c : cases) {
        // Each case gets its own file and store, so defaults from an earlier case are never read
        // back as stored lists.
        SettingsFixture fresh;
        SettingsStore freshStore(fresh.file);
        const FakePreferredLanguages preferred(c.preferred);
        const ActionPreferences preferences(freshStore, preferred);
        // Only index 1 is compared, since the other seven defaults are the same for every
        // language.
        EXPECT_EQ(preferences.pinnedActions().value(1), defaultsWith(c.language).value(1))
            << c.preferred.join(',').toStdString();
    }
}

// A readable pinned list with no order is kept as stored, including an identifier nothing knows.
// The order becomes empty and is written as an empty array, and the pinned list is written back
// unchanged.
TEST_F(ActionPreferencesTest, StoredPinnedListWithoutOrderStoresAnEmptyOrder)
{
    settings.write(R"({"pinnedActions": ["quillmothai.copy", "quillmothai.nothing"]})");
    const auto preferences = launch();
    EXPECT_EQ(preferences->pinnedActions(), (QStringList{copy, QStringLiteral("quillmothai.nothing")}));
    EXPECT_TRUE(preferences->orderedActions().isEmpty());
    EXPECT_TRUE(settings.stored().value(QStringLiteral("actionOrder")).isArray());
    EXPECT_EQ(storedList(settings.stored(), "pinnedActions"), preferences->pinnedActions());
}

// A list edited by hand into something else is the user's to mend: it is named in the log, the defaults
// stand in for it, and nothing stored is overwritten.
TEST_F(ActionPreferencesTest, UnreadableStoredListsAreLoggedAndLeftAsStored)
{
    // Each case is a raw file, the pinned list and order expected in memory, and the key that must
    // be named once in the log.
    const struct {
        const char* json;
        QStringList pinned;
        QStringList order;
        const char* loggedKey;
    } cases[] = {
        {R"({"pinnedActions": "not-a-list", "actionOrder": ["quillmothai.copy"]})",
         defaultsWith("french"),
         {copy},
         "pinnedActions"},
        {R"({"pinnedActions": ["quillmothai.copy", 3], "actionOrder": ["quillmothai.copy"]})",
         defaultsWith("french"),
         {copy},
         "pinnedActions"},
        {R"({"pinnedActions": {"a": "quillmothai.copy"}, "actionOrder": []})",
         defaultsWith("french"),
         {},
         "pinnedActions"},
        {R"({"pinnedActions": ["quillmothai.copy"], "actionOrder": [null, "quillmothai.copy"]})",
         {copy},
         {},
         "actionOrder"},
        {R"({"pinnedActions": 7, "actionOrder": "quillmothai.copy"})", defaultsWith("french"), defaultsWith("french"),
         "pinnedActions"},
    };
    // Pins that are unreadable (a string, a number element, an object) give the defaults while a
    // readable order is kept. An order holding null gives an empty order while readable pins are
    // kept. When both are unreadable, the order also falls back to the defaults.
    for (const auto& c : cases) {
        settings.write(c.json);
        // The file is read before launch so the test can show that loading rewrote nothing.
        const QJsonObject before = settings.stored();
        // The capture starts before launch, so the messages from loading are the ones counted.
        LogCapture log;
        const auto preferences = launch();
        EXPECT_EQ(preferences->pinnedActions(), c.pinned) << c.json;
        EXPECT_EQ(preferences->orderedActions(), c.order) << c.json;
        EXPECT_EQ(settings.stored(), before) << c.json;
        // Exactly one log line holds the key in quotes. A second report of the same key would make
        // the count 2.
        EXPECT_EQ(log.lines().filter(QStringLiteral("\"%1\"").arg(QLatin1String(c.loggedKey))).size(), 1) << c.json;
    }
}

// This contrasts with the test where readable pins and no order give an empty order. Here the pins
// fall back to the defaults, the order also gets the defaults and is written, and the unreadable
// pinned value stays in the file.
TEST_F(ActionPreferencesTest, UnreadablePinnedListWithoutOrderStoresTheDefaultOrderOnly)
{
    settings.write(R"({"pinnedActions": "not-a-list"})");
    const auto preferences = launch();
    EXPECT_EQ(preferences->orderedActions(), defaultsWith("french"));
    EXPECT_EQ(storedList(settings.stored(), "actionOrder"), defaultsWith("french"));
    EXPECT_EQ(settings.stored().value(QStringLiteral("pinnedActions")), QJsonValue(QStringLiteral("not-a-list")));
}

// Writing the file from outside makes the preferences load again and signal both lists.
TEST_F(ActionPreferencesTest, ListsEditedFromOutsideAreReadAgain)
{
    const auto preferences = launchWith({readAloud}, {readAloud, copy});
    QSignalSpy pinned(preferences.get(), &ActionPreferences::pinnedActionsChanged);
    QSignalSpy ordered(preferences.get(), &ActionPreferences::orderedActionsChanged);

    settings.write(
        R"({"pinnedActions": ["quillmothai.copy"], "actionOrder": ["quillmothai.copy", "quillmothai.readaloud"]})");
    // The change reaches the preferences through the event loop, so the test waits up to five
    // seconds for the pinned signal. QTRY_COMPARE then keeps the loop running until the order
    // signal arrives as well.
    ASSERT_TRUE(pinned.wait(5000));
    QTRY_COMPARE(ordered.count(), 1);
    EXPECT_EQ(preferences->pinnedActions(), QStringList{copy});
    EXPECT_EQ(preferences->orderedActions(), (QStringList{copy, readAloud}));

    LogCapture log;
    // An unreadable edit arriving while running follows the same rule as at launch: defaults in
    // memory, the readable order kept, the file untouched and one log line.
    settings.write(R"({"pinnedActions": "not-a-list", "actionOrder": ["quillmothai.copy", "quillmothai.readaloud"]})");
    ASSERT_TRUE(pinned.wait(5000));
    EXPECT_EQ(preferences->pinnedActions(), defaultsWith("french"));
    EXPECT_EQ(preferences->orderedActions(), (QStringList{copy, readAloud}));
    EXPECT_EQ(settings.stored().value(QStringLiteral("pinnedActions")), QJsonValue(QStringLiteral("not-a-list")));
    EXPECT_EQ(log.lines().filter(QStringLiteral("\"pinnedActions\"")).size(), 1);
}

// Pinning adds the action to the end of the pinned list and moves it to the front of the order,
// taking it out of its old place. For example, {readAloud, webSearch, smartEdit, copy} becomes
// {copy, readAloud, webSearch, smartEdit}. Unpinning changes only the pinned list.
TEST_F(ActionPreferencesTest, PinningMovesToTheFrontAndUnpinningLeavesTheOrder)
{
    const auto preferences = launchWith({readAloud}, {readAloud, webSearch, smartEdit, copy});
    QSignalSpy pinnedSpy(preferences.get(), &ActionPreferences::pinnedActionsChanged);

    preferences->togglePin(copy);
    EXPECT_EQ(preferences->pinnedActions(), (QStringList{readAloud, copy}));
    EXPECT_EQ(preferences->orderedActions(), (QStringList{copy, readAloud, webSearch, smartEdit}));
    EXPECT_EQ(storedList(settings.stored(), "pinnedActions"), (QStringList{readAloud, copy}));
    EXPECT_EQ(storedList(settings.stored(), "actionOrder"), (QStringList{copy, readAloud, webSearch, smartEdit}));

    preferences->togglePin(copy);
    EXPECT_EQ(preferences->pinnedActions(), QStringList{readAloud});
    EXPECT_EQ(preferences->orderedActions(), (QStringList{copy, readAloud, webSearch, smartEdit}));
    EXPECT_EQ(storedList(settings.stored(), "pinnedActions"), QStringList{readAloud});
    // Each toggle signals once, so two toggles give two.
    EXPECT_EQ(pinnedSpy.count(), 2);

    // An identifier missing from the order is put in front of it, which takes the order from four
    // entries to five.
    preferences->togglePin(QStringLiteral("quillmothai.new"));
    EXPECT_EQ(preferences->orderedActions().first(), QStringLiteral("quillmothai.new"));
    EXPECT_EQ(preferences->orderedActions().size(), 5);
}

// One toggle of a pinned identifier removes every copy of it, so both copy entries go.
TEST_F(ActionPreferencesTest, UnpinningRemovesEveryOccurrence)
{
    const auto preferences = launchWith({copy, readAloud, copy}, {});
    preferences->togglePin(copy);
    EXPECT_EQ(preferences->pinnedActions(), QStringList{readAloud});
}

// Moves swap an action with its direct neighbour in the whole order. Moving the first entry up, or
// moving an identifier that is absent, does nothing and writes nothing.
TEST_F(ActionPreferencesTest, MovesExchangeNeighboursInTheWholeOrder)
{
    const auto preferences = launchWith({readAloud, copy}, {readAloud, webSearch, copy, readAloud});
    QSignalSpy orderSpy(preferences.get(), &ActionPreferences::orderedActionsChanged);
    // Every value the store writes is counted here, so a count of zero proves the moves that do
    // nothing are not stored.
    QSignalSpy writes(store.get(), &SettingsStore::valueChanged);

    for (const QString& identifier : {readAloud, QStringLiteral("quillmothai.absent")})
        preferences->moveUp(identifier);
    preferences->moveDown(QStringLiteral("quillmothai.absent"));
    EXPECT_EQ(orderSpy.count(), 0);
    EXPECT_EQ(writes.count(), 0);

    preferences->moveUp(copy); // its predecessor is unpinned: the bar's order does not change
    EXPECT_EQ(preferences->orderedActions(), (QStringList{readAloud, copy, webSearch, readAloud}));
    // readAloud appears twice, at index 0 and index 3. Only index 0 swaps with copy, which sits
    // just below it.
    preferences->moveDown(readAloud); // the first occurrence moves
    EXPECT_EQ(preferences->orderedActions(), (QStringList{copy, readAloud, webSearch, readAloud}));
    EXPECT_EQ(storedList(settings.stored(), "actionOrder"), preferences->orderedActions());
    EXPECT_EQ(orderSpy.count(), 2);

    // This launch replaces store, so the spy for this part has to be taken on the new store.
    const auto last = launchWith({}, {copy, webSearch});
    QSignalSpy lastWrites(store.get(), &SettingsStore::valueChanged);
    // Moving the last entry down does nothing, and nothing is stored.
    last->moveDown(webSearch);
    EXPECT_EQ(last->orderedActions(), (QStringList{copy, webSearch}));
    EXPECT_EQ(lastWrites.count(), 0);
}

// When the order already holds every catalogue identifier, sorting writes nothing. Otherwise
// identifiers the catalogue lacks are dropped and missing catalogue entries are added after the
// kept ones, in catalogue order. For example, {gone, readAloud} becomes {readAloud, webSearch,
// copy}.
TEST_F(ActionPreferencesTest, SortedActionsBringsTheOrderInLineWithTheCatalogue)
{
    const QList<PerformAction> catalogue = {describedAction(QStringLiteral("Search"), webSearch),
                                            describedAction(QStringLiteral("Copy"), copy),
                                            describedAction(QStringLiteral("Read Aloud"), readAloud)};
    const auto preferences = launchWith({}, {readAloud, webSearch, copy});
    QSignalSpy writes(store.get(), &SettingsStore::valueChanged);
    preferences->sortedActions(catalogue);
    EXPECT_EQ(writes.count(), 0);

    const auto partial = launchWith({}, {QStringLiteral("quillmothai.gone"), readAloud});
    partial->sortedActions(catalogue);
    EXPECT_EQ(partial->orderedActions(), (QStringList{readAloud, webSearch, copy}));
    EXPECT_EQ(storedList(settings.stored(), "actionOrder"), (QStringList{readAloud, webSearch, copy}));
}

// The query is matched against titles only, ignoring case. Copy, whose identifier is "summarize",
// is not found by "summ". The query is not trimmed, so " " finds only the title with a space. Case
// folding matches É, but accents are not dropped, so "resume" finds nothing.
TEST_F(ActionPreferencesTest, FilteredActionsMatchTitlesIgnoringCase)
{
    const auto preferences = launch();
    const QList<PerformAction> actions = {describedAction(QStringLiteral("Summarize"), QStringLiteral("a")),
                                          describedAction(QStringLiteral("Translate to French"), QStringLiteral("b")),
                                          describedAction(QStringLiteral(u"Résumé"), QStringLiteral("c")),
                                          describedAction(QStringLiteral("Copy"), QStringLiteral("summarize"))};
    auto titles = [&](const QString& query) {
        preferences->setSearchQuery(query);
        QStringList result;
        for (const PerformAction& action : preferences->filteredActions(actions))
            result.append(action.actionMeta().title);
        return result;
    };
    EXPECT_EQ(titles(QString()).size(), 4);
    EXPECT_EQ(titles(QStringLiteral("summ")), QStringList{QStringLiteral("Summarize")});
    EXPECT_EQ(titles(QStringLiteral("FRENCH")), QStringList{QStringLiteral("Translate to French")});
    EXPECT_EQ(titles(QStringLiteral(" ")), QStringList{QStringLiteral("Translate to French")});
    EXPECT_EQ(titles(QStringLiteral(u"RÉSUMÉ")), QStringList{QStringLiteral(u"Résumé")});
    EXPECT_EQ(titles(QStringLiteral("resume")), QStringList());
}

// Runs the probe binary the build names in ACTION_PREFERENCES_PROBE and waits up to ten seconds.
// Its error output is shown if the exit code is not 0. Its standard output is parsed as a JSON
// object, and output that cannot be parsed gives an empty object.
QJsonObject runProbe(const QStringList& arguments)
{
    QProcess probe;
    probe.start(QStringLiteral(ACTION_PREFERENCES_PROBE), arguments);
    EXPECT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

// Pin mode unpins everything and then pins the given identifiers in order. Read mode loads in a
// new process. The pinned list comes back as an array even when empty, and the order stays an
// array. Because each pin moves to the front, the last one pinned starts the order: {copy,
// smartEdit} gives smartEdit first.
TEST_F(ActionPreferencesTest, ListsKeepTheirTypesAcrossARestart)
{
    const struct {
        QStringList pinned;
    } cases[] = {{{}}, {{copy}}, {{copy, smartEdit}}};
    for (const auto& c : cases) {
        SettingsFixture fresh;
        runProbe(QStringList{QStringLiteral("pin"), fresh.file} + c.pinned);
        const QJsonObject read = runProbe({QStringLiteral("read"), fresh.file});
        EXPECT_EQ(read.value(QStringLiteral("pinnedActions")).toArray(), QJsonArray::fromStringList(c.pinned));
        EXPECT_TRUE(read.value(QStringLiteral("orderedActions")).isArray());
        if (!c.pinned.isEmpty()) {
            EXPECT_EQ(read.value(QStringLiteral("orderedActions")).toArray().first().toString(), c.pinned.last());
        }
    }
}

} // namespace
