/*
 * Checks UserConfiguration's JSON decoding and encoding through the local decode() helper, then
 * ConfigurationManager's handling of a replaced configuration. The tests pin the order in which
 * keys are written. They also pin that decoding fails whole on any one bad part and that keys it
 * does not know are ignored.
 */
#include "userconfig/UserConfiguration.h"
#include "userconfig/ConfigurationManager.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

std::optional<UserConfiguration> decode(const QByteArray& text)
{
    // fromJson of text that is not an object gives a document whose object() is empty, so "[]"
    // reaches decode as {} and fails for lacking the three keys.
    return UserConfiguration::decode(QJsonDocument::fromJson(text).object());
}

TEST(UserConfiguration, EmptyConfigurationWritesEveryKeyInFieldOrder)
{
    const std::optional<UserConfiguration> configuration = decode(
        R"({"urlConditions":[],"appConditions":[],"defaultActions":[]})");
    ASSERT_TRUE(configuration);
    EXPECT_EQ(*configuration, UserConfiguration());
    // Keys come out in field order (defaultActions, appConditions, urlConditions), not in the
    // reversed order they were read in.
    EXPECT_EQ(configuration->toJson(), R"({"defaultActions":[],"appConditions":[],"urlConditions":[]})");
}

TEST(UserConfiguration, RoundTripKeepsListsAndOrder)
{
    // Fields in order: default actions, app conditions (an ID and its actions), URL conditions (a
    // pattern and its actions). An app with an empty action list must survive too.
    const UserConfiguration configuration{{"quillmothai.copy", "quillmothai.action.summarize"},
                                          {{"org.gnome.TextEditor", {"quillmothai.readaloud"}}, {"firefox", {}}},
                                          {{"https://example.org/*", {"quillmothai.websearch", "quillmothai.copy"}}}};
    const QByteArray json = configuration.toJson();
    EXPECT_EQ(
        json,
        R"({"defaultActions":["quillmothai.copy","quillmothai.action.summarize"],)"
        R"("appConditions":[{"bundleID":"org.gnome.TextEditor","actions":["quillmothai.readaloud"]},)"
        R"({"bundleID":"firefox","actions":[]}],)"
        R"("urlConditions":[{"url":"https://example.org/*","actions":["quillmothai.websearch","quillmothai.copy"]}]})");
    // Decoding the written text gives back an equal configuration, so nothing is lost or
    // reordered.
    EXPECT_EQ(decode(json), configuration);
}

TEST(UserConfiguration, OneBadPartFailsTheWhole)
{
    // Each text has a single fault: a missing list, null for a list, a condition without actions,
    // a non-string action, a null URL, a string for a list, a key in the wrong case, and an array
    // at the top.
    const char* failing[] = {
        R"({"defaultActions":[],"appConditions":[]})",
        R"({"defaultActions":[],"appConditions":[],"urlConditions":null})",
        R"({"defaultActions":[],"appConditions":[{"bundleID":"a","actions":[]},{"bundleID":"b"}],"urlConditions":[]})",
        R"({"defaultActions":[],"appConditions":[],"urlConditions":[{"url":"u","actions":["a",1]}]})",
        R"({"defaultActions":[],"appConditions":[],"urlConditions":[{"url":null,"actions":[]}]})",
        R"({"defaultActions":"a","appConditions":[],"urlConditions":[]})",
        R"({"DefaultActions":[],"appConditions":[],"urlConditions":[]})",
        R"([])",
    };
    for (const char* text : failing)
        EXPECT_FALSE(decode(text)) << text;
}

TEST(UserConfiguration, OtherKeysAreIgnored)
{
    const std::optional<UserConfiguration> configuration = decode(
        R"({"defaultActions":["a"],"appConditions":[{"bundleID":"b","actions":[],"note":1}],"urlConditions":[],"version":2})");
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->defaultActions, QStringList{"a"});
    EXPECT_EQ(configuration->appConditions, (QList<AppCondition>{{"b", {}}}));
}

// The configuration in use is replaced whole, as one read from its file would be.
TEST(ConfigurationManager, KeepsItsFileNameWhenTheConfigurationIsReplaced)
{
    ConfigurationManager manager("configuration.json", {});
    const std::optional<UserConfiguration> read = decode(
        R"({"defaultActions":["a"],"appConditions":[],"urlConditions":[{"url":"u","actions":[]}]})");
    ASSERT_TRUE(read);
    manager.setUserConfiguration(*read);
    // Replacing the configuration changes what userConfiguration() returns but not the file name
    // given at construction.
    EXPECT_EQ(manager.configurationFileName(), "configuration.json");
    EXPECT_EQ(manager.userConfiguration(), *read);
}

} // namespace
