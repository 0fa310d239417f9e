/*
 * Tests the action model's decoding and identity rules. GenericAction decoding is strict about
 * keys and types, and PerformAction equality and hashing look only at the identifier. Action
 * classes without fields accept any JSON, while classes with fields require those fields with the
 * right types. The web search action reads its URL setting each time it is asked.
 */
#include "actions/ActionClasses.h"
#include "actions/GenericAction.h"
#include "actions/PerformAction.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Returns an array or an object value; malformed text gives a null document, which EXPECT_FALSE
// flags, and the helper then returns an empty object.
QJsonValue json(const char* text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    EXPECT_FALSE(document.isNull()) << text;
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

GenericAction meta(const QString& title, const QString& identifier)
{
    // Only the title and identifier vary; every other field is fixed.
    return GenericAction{title,       QStringLiteral("symbol:star"), QString(), identifier, false, std::nullopt,
                         std::nullopt};
}

TEST(GenericAction, DecodesStrictly)
{
    // An unknown key such as extra is ignored, and an empty after compares equal to QString().
    const std::optional<GenericAction> plain = GenericAction::decode(json(
        R"({"title":"Copy","icon":"symbol:doc.on.clipboard","after":"","identifier":"quillmothai.copy","shouldBeDisplayed":false,"extra":[1]})"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain,
              (GenericAction{QStringLiteral("Copy"), QStringLiteral("symbol:doc.on.clipboard"), QString(),
                             QStringLiteral("quillmothai.copy"), false, std::nullopt, std::nullopt}));

    // A null optional description decodes to nullopt, whereas null for the required title fails
    // below.
    const std::optional<GenericAction> full = GenericAction::decode(json(
        R"({"title":"T","icon":"I","after":"A","identifier":"id","shouldBeDisplayed":true,"regex":"^a","description":null})"));
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->shouldBeDisplayed);
    EXPECT_EQ(full->regex, QStringLiteral("^a"));
    EXPECT_EQ(full->description, std::nullopt);

    // Each entry differs from a valid object in one point: a missing key, a wrong JSON type, or an
    // array around the object.
    const char* failing[] = {
        R"({"title":"T","icon":"I","identifier":"id","shouldBeDisplayed":true})",              // no "after"
        R"({"title":"T","icon":"I","after":"","identifier":"id","shouldBeDisplayed":"true"})", // text for a Boolean
        R"({"title":"T","icon":"I","after":"","identifier":"id","shouldBeDisplayed":1})",      // number for a Boolean
        R"({"title":7,"icon":"I","after":"","identifier":"id","shouldBeDisplayed":true})",     // number for text
        R"({"title":null,"icon":"I","after":"","identifier":"id","shouldBeDisplayed":true})",  // null for required text
        R"({"title":"T","icon":"I","after":"","identifier":"id","shouldBeDisplayed":true,"regex":3})",
        R"([{"title":"T","icon":"I","after":"","identifier":"id","shouldBeDisplayed":true}])", // not an object
    };
    for (const char* text : failing)
        EXPECT_FALSE(GenericAction::decode(json(text))) << text;
}

TEST(PerformAction, EqualAndHashedByIdentifierOnly)
{
    int runs = 0;
    // The closure counts its runs, so the test can confirm that complete() returns this very
    // callback.
    const PerformAction first(meta(QStringLiteral("Copy"), QStringLiteral("quillmothai.copy")),
                              [&](const SelectedTextContext&) { ++runs; });
    const PerformAction retitled(meta(QStringLiteral("Something else"), QStringLiteral("quillmothai.copy")), nullptr);
    const PerformAction other(meta(QStringLiteral("Copy"), QStringLiteral("quillmothai.readaloud")), nullptr);

    // Each instance has its own id, yet the two compare equal despite different ids and titles.
    EXPECT_NE(first.id(), retitled.id());
    EXPECT_EQ(first, retitled);
    EXPECT_EQ(qHash(first), qHash(retitled));
    EXPECT_NE(first, other);
    // Three inserts collapse to two entries, since first and retitled share an identifier.
    EXPECT_EQ(QSet<PerformAction>({first, retitled, other}).size(), 2);
    EXPECT_FALSE(first.pluginInfo());

    first.complete()(SelectedTextContext{});
    EXPECT_EQ(runs, 1);
}

TEST(ActionClasses, FieldlessClassesDecodeFromAnything)
{
    // Inputs of every JSON shape decode, including an undefined QJsonValue and a plain number.
    EXPECT_TRUE(CopyAction::decode(json("{}")));
    EXPECT_TRUE(CopyAction::decode(json("[1, 2]")));
    EXPECT_TRUE(ReadAloudAction::decode(QJsonValue()));
    EXPECT_TRUE(CustomEditAction::decode(json("[]")));
    EXPECT_TRUE(OpenLinksAction::decode(json(R"({"url": 5})")));
    EXPECT_TRUE(GotoAction::decode(QJsonValue(3)));
}

TEST(ActionClasses, DescriptionsWithFields)
{
    // A missing url, or a number where a name is expected, makes decoding fail.
    EXPECT_EQ(URLAction::decode(json(R"({"url":"https://example.org"})"))->url, QStringLiteral("https://example.org"));
    EXPECT_FALSE(URLAction::decode(json("{}")));
    EXPECT_EQ(ServiceAction::decode(json(R"({"name":"Make Sticky"})"))->name, QStringLiteral("Make Sticky"));
    EXPECT_FALSE(ServiceAction::decode(json(R"({"name":1})")));

    const std::optional<KeycomboAction> bare = KeycomboAction::decode(json(R"({"keycombo":"cmd+b"})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->keycombo, QStringLiteral("cmd+b"));
    // The optional keycombos and supported stay empty when they are absent.
    EXPECT_FALSE(bare->keycombos);
    EXPECT_FALSE(bare->supported);

    const std::optional<KeycomboAction> full = KeycomboAction::decode(
        json(R"({"keycombo":"cmd+b","keycombos":["cmd+i"],"supported":{"apps":[{"bundleID":"org.gnome.gedit"}]}})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->keycombos, QStringList{QStringLiteral("cmd+i")});
    EXPECT_EQ(full->supported->apps->first().bundleID, QStringLiteral("org.gnome.gedit"));

    // The single keycombo is required, every keycombos entry must be text, and each supported app
    // needs a bundleID.
    EXPECT_FALSE(KeycomboAction::decode(json(R"({"keycombos":["cmd+i"]})")));
    EXPECT_FALSE(KeycomboAction::decode(json(R"({"keycombo":"a","keycombos":["b",2]})")));
    EXPECT_FALSE(KeycomboAction::decode(json(R"({"keycombo":"a","supported":{"apps":[{}]}})")));
}

TEST(ActionClasses, WebSearchReadsTheSettingWhenItRuns)
{
    TempHome home;
    SettingsStore settings(home.path(QStringLiteral("settings.json")));
    const WebSearchAction action(settings);
    EXPECT_EQ(action.searchURL(), settings.get(Keys::SearchURL));
    // The setting changes after the action was built, and the next searchURL() returns the new
    // value, so the action holds no copy.
    settings.set(Keys::SearchURL, QStringLiteral("https://search.example/?q={selected.text}"));
    EXPECT_EQ(action.searchURL(), QStringLiteral("https://search.example/?q={selected.text}"));
}

} // namespace
