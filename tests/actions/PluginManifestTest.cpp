/*
 * Tests decoding of plugin manifest JSON into PluginInfo, Option and Supported. Decoding yields an
 * empty optional when any required field is missing or any field has the wrong type, and one bad
 * option fails the whole manifest. Absent optional fields become nullopt. Fields such as enabled
 * and pluginDir are not taken from the manifest.
 */
#include "actions/PluginManifest.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Parses the text and returns its top-level object. Text that is not a JSON object gives an empty
// object.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(PluginManifest, MinimalManifest)
{
    // The input says enabled false and gives a pluginDir, yet the checks below expect enabled true
    // and an empty pluginDir, so decode ignores both keys.
    const std::optional<PluginInfo> info = PluginInfo::decode(
        json(R"({"icon":"symbol:star","name":"Stars","enabled":false,"pluginDir":"/x"})"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->icon, QStringLiteral("symbol:star"));
    EXPECT_EQ(info->name, QStringLiteral("Stars"));
    EXPECT_FALSE(info->version);
    EXPECT_FALSE(info->minQuillmothAIVersion);
    EXPECT_FALSE(info->description);
    EXPECT_TRUE(info->options.isEmpty());
    EXPECT_TRUE(info->enabled);
    EXPECT_TRUE(info->pluginDir.isEmpty());
}

TEST(PluginManifest, FullManifestWithOptions)
{
    const std::optional<PluginInfo> info = PluginInfo::decode(json(R"({
        "icon":"text:AB","name":"Tone","version":"1.2","minQuillmothAIVersion":"0.1","description":"Rewrites",
        "options":[
            {"identifier":"tone","type":"multiple","values":["warm","cold"],"defaultVal":"warm"},
            {"identifier":"key","type":"secret","description":null}
        ]})"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, QStringLiteral("1.2"));
    EXPECT_EQ(info->minQuillmothAIVersion, QStringLiteral("0.1"));
    ASSERT_EQ(info->options.size(), 2);
    // Option fields compare in the order identifier, type, description, defaultVal, values. Here
    // the description is absent.
    EXPECT_EQ(info->options[0],
              (Option{QStringLiteral("tone"), OptionType::multiple, std::nullopt, QStringLiteral("warm"),
                      QStringList{QStringLiteral("warm"), QStringLiteral("cold")}}));
    EXPECT_EQ(info->options[1].type, OptionType::secret);
    // A null description inside an option is accepted as absent, whereas a null top-level version
    // fails the manifest.
    EXPECT_FALSE(info->options[1].description);
}

TEST(PluginManifest, FailuresFailTheWholeManifest)
{
    // Each text fails for one reason: missing icon, null version, numeric description, null
    // options, a type name in the wrong case, an unknown type, an option without identifier, or
    // values that are not an array.
    const char* failing[] = {
        R"({"name":"n"})",
        R"({"icon":"i","name":"n","version":null})",
        R"({"icon":"i","name":"n","description":3})",
        R"({"icon":"i","name":"n","options":null})",
        R"({"icon":"i","name":"n","options":[{"identifier":"a","type":"String"}]})",
        R"({"icon":"i","name":"n","options":[{"identifier":"a","type":"number"}]})",
        R"({"icon":"i","name":"n","options":[{"identifier":"a","type":"string"},{"type":"string"}]})",
        R"({"icon":"i","name":"n","options":[{"identifier":"a","type":"string","values":"x"}]})",
    };
    for (const char* text : failing)
        EXPECT_FALSE(PluginInfo::decode(json(text))) << text;
}

TEST(PluginManifest, OptionTypesAndSupported)
{
    EXPECT_EQ(decodeOptionType(QStringLiteral("string")), OptionType::string);
    EXPECT_EQ(decodeOptionType(QStringLiteral("boolean")), OptionType::boolean);
    EXPECT_EQ(decodeOptionType(QStringLiteral("multiple")), OptionType::multiple);
    EXPECT_EQ(decodeOptionType(QStringLiteral("secret")), OptionType::secret);
    // A value that is not a string has no option type.
    EXPECT_FALSE(decodeOptionType(QJsonValue(1)));

    const std::optional<Supported> empty = Supported::decode(json("{}"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->apps);
    EXPECT_FALSE(empty->urls);
    // An empty apps array decodes to an empty list rather than nullopt, while a null urls value is
    // treated like an absent one.
    const std::optional<Supported> noApps = Supported::decode(json(R"({"apps":[],"urls":null})"));
    ASSERT_TRUE(noApps);
    EXPECT_EQ(noApps->apps, QList<SupportedApp>());
    EXPECT_FALSE(noApps->urls);
    EXPECT_FALSE(Supported::decode(json(R"({"apps":[{"bundleID":4}]})")));
}

} // namespace
