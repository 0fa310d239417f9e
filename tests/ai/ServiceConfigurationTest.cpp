/*
 * Tests how OpenAIConfiguration is built from the settings and how the API key is resolved.
 * Without the fixture's overrides a configuration uses https, port 443 and a 60 second timeout.
 * The host setting is kept verbatim, and url() checks it: it gives an empty QUrl unless the
 * setting is a bare host with an optional port and path prefix. addressProblem() explains a
 * refused host. A non-empty key setting is used as given, and builtInAPIKey base64-decodes its
 * text and XORs it with a repeated mask.
 */
#include "ServiceFixture.h"
#include "ai/APIKey.h"
#include "ai/network/OpenAIConfiguration.h"

namespace {

class ServiceConfigurationTest : public ServiceFixture {};

TEST_F(ServiceConfigurationTest, ProductConfigurationIsHttpsOnPort443WithSixtySecondsAndNoExtraHeaders)
{
    settings.set(Keys::OpenAIAPIHost, QStringLiteral("llm.example.org"));
    // Only settings and clock are given, with scheme, port and timeout left unset, so the values
    // checked below are the ones a configuration takes without the fixture's overrides.
    const OpenAIConfiguration configuration = OpenAIConfiguration::make(ServiceEnvironment{&settings, &clock, {}});
    EXPECT_EQ(configuration.scheme, QStringLiteral("https"));
    EXPECT_EQ(configuration.port, 443);
    EXPECT_EQ(configuration.timeoutInterval, std::chrono::seconds(60));
    EXPECT_EQ(configuration.host, QStringLiteral("llm.example.org"));
    EXPECT_EQ(configuration.basePath, QString());
    EXPECT_TRUE(configuration.customHeaders.isEmpty());
    // The token is the key the fixture's constructor stored in the settings.
    EXPECT_EQ(configuration.token, QStringLiteral("sk-test"));
    // With an empty base path the route follows the host directly.
    EXPECT_EQ(configuration.url(QStringLiteral("/v1/chat/completions")),
              QUrl(QStringLiteral("https://llm.example.org/v1/chat/completions")));
}

TEST_F(ServiceConfigurationTest, HostSettingIsTakenAsItIsOnlyEmptyTextMeansThePublicHost)
{
    // Only empty text selects the public host. Any other text is kept verbatim, even a lone blank.
    settings.set(Keys::OpenAIAPIHost, QString());
    EXPECT_EQ(OpenAIConfiguration::make(environment()).host, QStringLiteral("api.openai.com"));

    settings.set(Keys::OpenAIAPIHost, QStringLiteral(" "));
    const OpenAIConfiguration blank = OpenAIConfiguration::make(environment());
    EXPECT_EQ(blank.host, QStringLiteral(" "));
    // The blank host is stored, but url() refuses it and gives an invalid QUrl instead of an
    // address.
    EXPECT_FALSE(blank.url(QStringLiteral("/v1/audio/speech")).isValid());
}

// A host name, with a port and a path prefix where the service needs them; "/v1/…" is the program's.
TEST_F(ServiceConfigurationTest, HostSettingTakesAPortAndAPathPrefixButNoScheme)
{
    // Each case pairs a host setting with the address url() must build, or null where it must give
    // an empty QUrl. A prefix ending in /v1 is not stripped, so the route doubles to
    // /v1/v1/chat/completions. A fragment, a query, user info or a scheme each make the host no
    // address.
    const struct {
        const char* host;
        const char* url; // none: no address
    } cases[] = {
        {"localhost:11434", "https://localhost:11434/v1/chat/completions"},
        {"example.com/openai", "https://example.com/openai/v1/chat/completions"},
        {"example.com/v1", "https://example.com/v1/v1/chat/completions"},
        {"example.com/openai#", nullptr},
        {"example.com/openai?key=1", nullptr},
        {"example.com#/openai", nullptr},
        {"api.example.com@other.example", nullptr},
        {"https://api.example.com", nullptr},
        {"http://localhost:11434/v1", nullptr},
    };
    for (const auto& c : cases) {
        // Tags each failure with its host text, since all cases share one assertion line.
        SCOPED_TRACE(c.host);
        settings.set(Keys::OpenAIAPIHost, QString::fromLatin1(c.host));
        const OpenAIConfiguration configuration = OpenAIConfiguration::make(ServiceEnvironment{&settings, &clock, {}});
        const QUrl url = configuration.url(QStringLiteral("/v1/chat/completions"));
        // Comparing with a default QUrl means url() gave no address at all.
        EXPECT_EQ(url, c.url ? QUrl(QString::fromLatin1(c.url)) : QUrl());
    }
    EXPECT_EQ(
        OpenAIConfiguration::make(environment()).addressProblem(),
        QStringLiteral("The setting \"OpenAIAPIHost\" (in %1) holds \"http://localhost:11434/v1\", which is not a "
                       "host name. Write the service's host name without \"https://\" or \"http://\", with a "
                       "port and a path prefix after it where the service needs them, as in \"api.openai.com\", "
                       "\"localhost:11434\" or \"example.com/openai\". The program adds \"/v1/…\" itself: "
                       "\"example.com/v1\" would post to \"/v1/v1/chat/completions\".")
            .arg(settings.filePath()));
}

TEST_F(ServiceConfigurationTest, KeySettingWinsWhenNotEmptyEvenAsABlank)
{
    // A blank is not empty, so it is used as given and does not fall back.
    settings.set(Keys::OpenAIAPIKey, QStringLiteral(" "));
    EXPECT_EQ(resolveAPIKey(settings), QStringLiteral(" "));
    settings.set(Keys::OpenAIAPIKey, QStringLiteral("sk-user"));
    EXPECT_EQ(resolveAPIKey(settings), QStringLiteral("sk-user"));
}

TEST_F(ServiceConfigurationTest, EmptyKeySettingFallsBackToTheBuiltInKeyWhichThisBuildDoesNotHave)
{
    settings.set(Keys::OpenAIAPIKey, QString());
    // Empty text falls back to the built-in key; with none available the result is empty text.
    EXPECT_EQ(resolveAPIKey(settings), QString());
}

TEST(BuiltInAPIKey, UnmasksTheDecodedBytesWithTheRepeatedMask)
{
    // Masks a known key by XOR with the mask repeated over its length, so byte 5 uses mask byte 5
    // % 4 = 1. The result is then base64-encoded, which is the form builtInAPIKey must undo.
    const QByteArray key = "sk-proj-0123456789";
    const QByteArray mask = "Moth";
    QByteArray masked = key;
    for (qsizetype i = 0; i < masked.size(); ++i)
        masked[i] = static_cast<char>(masked[i] ^ mask[i % mask.size()]);

    EXPECT_EQ(builtInAPIKey(QString::fromLatin1(masked.toBase64()), mask), key);
}

TEST(BuiltInAPIKey, GivesNothingForTextThatIsNotBase64OrWithoutAMask)
{
    // Text that does not decode as base64 gives empty bytes.
    EXPECT_EQ(builtInAPIKey(QStringLiteral("not base64!"), "Moth"), QByteArray());
    // Padding alone yields no key.
    EXPECT_EQ(builtInAPIKey(QStringLiteral("=="), "Moth"), QByteArray());
    // An empty mask gives nothing, even for valid base64.
    EXPECT_EQ(builtInAPIKey(QStringLiteral("c2stMTIz"), QByteArray()), QByteArray());
}

} // namespace
