// The key goes only where the user sent it, and nothing goes without one.
#include "ServiceFixture.h"
#include "ai/ServiceRequests.h"
#include "ai/SpeechService.h"
#include "ai/network/OpenAIPrompt.h"
#include "ai/network/OriginRedirects.h"
#include "fakes/LoopbackTls.h"
#include "support/LogCapture.h"

#include <QTest>

namespace {

class KeyProtectionTest : public ServiceFixture {
protected:
    KeyProtectionTest() { trustLoopbackCertificate(); }

    ServiceEnvironment secure()
    {
        ServiceEnvironment environment = this->environment();
        environment.scheme = QStringLiteral("https");
        environment.port = first.port();
        return environment;
    }

    // One chat turn; its pieces, and its error when it failed.
    std::pair<QStringList, std::optional<QString>> chat(const ServiceEnvironment& environment)
    {
        QStringList pieces;
        std::optional<ChatTurn::Outcome> outcome;
        QString error;
        ChatTurn* turn = OpenAIPrompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), environment)
                             .streamChat(QStringLiteral("secret text"),
                                         [&pieces](const QString& piece) { pieces.append(piece); });
        QObject::connect(turn, &ChatTurn::ended, [&](ChatTurn::Outcome end, const QString& message) {
            outcome = end;
            error = message;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
        if (outcome == ChatTurn::Outcome::Completed)
            return {pieces, std::nullopt};
        return {pieces, error};
    }

    std::optional<QByteArray> speak(const ServiceEnvironment& environment)
    {
        SpeechService speech(environment);
        QObject context;
        bool answered = false;
        std::optional<QByteArray> audio;
        speech.fetchSpeechAudio(QStringLiteral("Read me"), &context, [&](const SpeechAudio& result) {
            answered = true;
            audio = result.audio;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
        return audio;
    }

    FakeOpenAIServer first{loopbackServerTls()};
    FakeOpenAIServer second{loopbackServerTls()};
};

TEST_F(KeyProtectionTest, ARedirectToAnotherPortIsNotFollowedAndIsNamed)
{
    const QByteArray elsewhere = "https://127.0.0.1:" + QByteArray::number(second.port()) + "/v1/chat/completions";
    first.enqueue(FakeOpenAIServer::redirect(307, elsewhere));
    second.enqueue(FakeOpenAIServer::chatAnswer({"stolen"}));
    LogCapture log;
    const auto [pieces, error] = chat(secure());
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QString::fromLatin1(elsewhere))) << error->toStdString();
    EXPECT_TRUE(pieces.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("completion error ") + *error));

    const QByteArray speechElsewhere = "https://127.0.0.1:" + QByteArray::number(second.port()) + "/v1/audio/speech";
    first.enqueue(FakeOpenAIServer::redirect(308, speechElsewhere));
    second.enqueue(FakeOpenAIServer::plainAnswer(200, "OK", "audio/mpeg", "ID3 stolen"));
    EXPECT_EQ(speak(secure()), std::nullopt);
    EXPECT_TRUE(log.contains(QString::fromLatin1(speechElsewhere)));

    EXPECT_EQ(first.requests().size(), 2);
    QTest::qWait(200);
    EXPECT_TRUE(second.requests().isEmpty()) << "the key went to another port";
}

TEST_F(KeyProtectionTest, ARedirectWithinTheOriginIsFollowed)
{
    first.enqueue(FakeOpenAIServer::redirect(307, "/v2/chat/completions"));
    first.enqueue(FakeOpenAIServer::chatAnswer({"Hel", "lo"}));
    const auto [pieces, error] = chat(secure());
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(pieces, (QStringList{"Hel", "lo"}));
    ASSERT_EQ(first.requests().size(), 2);
    EXPECT_EQ(first.requests()[1].path, "/v2/chat/completions");
    EXPECT_EQ(first.requests()[1].header("authorization"), "Bearer sk-test");
}

// 301, 302 and 303 turn the POST into a GET without its body; 307 and 308 keep both.
TEST_F(KeyProtectionTest, ARedirectKeepsThePostOnlyWhenItsStatusSaysSo)
{
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        first.enqueue(FakeOpenAIServer::redirect(status, "/v2/audio/speech"));
        first.enqueue(FakeOpenAIServer::plainAnswer(200, "OK", "audio/mpeg", "ID3"));
        EXPECT_EQ(speak(secure()), QByteArray("ID3"));
        const FakeOpenAIServer::Request followed = first.requests().last();
        const bool keepsThePost = status == 307 || status == 308;
        EXPECT_EQ(followed.path, "/v2/audio/speech");
        EXPECT_EQ(followed.method, keepsThePost ? "POST" : "GET");
        EXPECT_EQ(followed.body.isEmpty(), !keepsThePost);
        EXPECT_EQ(followed.header("authorization"), "Bearer sk-test");
    }
}

TEST_F(KeyProtectionTest, RedirectsWithinTheOriginEndAfterTen)
{
    for (int i = 0; i < 12; ++i)
        first.enqueue(FakeOpenAIServer::redirect(307, "/v1/chat/completions?" + QByteArray::number(i)));
    const auto [pieces, error] = chat(secure());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error,
              QStringLiteral("The service redirected the request too many times; the last time to https://"
                             "127.0.0.1:%1/v1/chat/completions?10.")
                  .arg(first.port()));
    EXPECT_EQ(first.requests().size(), 11);
}

// The redirect's status is not the answer's: the failure after it is what the user reads.
TEST_F(KeyProtectionTest, AFailureAfterARedirectIsReportedAsItself)
{
    first.enqueue(FakeOpenAIServer::redirect(307, "/v2/chat/completions"));
    first.enqueue(FakeOpenAIServer::Answer{{}, FakeOpenAIServer::Ending::Reset});
    const auto [pieces, error] = chat(secure());
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->contains(QStringLiteral("307"))) << error->toStdString();
    EXPECT_EQ(first.requests().size(), 2);
}

// A usage event carries the ingestion key and the app the selection came from.
TEST_F(KeyProtectionTest, AUsageEventFollowsARedirectOnlyWithinItsOrigin)
{
    const QUrl endpoint(QStringLiteral("https://127.0.0.1:%1/capture/").arg(first.port()));
    const QByteArray body = R"({"api_key":"key_0123","event":"AI_feature_usage","properties":{"app":"xterm"}})";
    LogCapture log;

    first.enqueue(FakeOpenAIServer::redirect(307, "/capture/again"));
    first.enqueue(FakeOpenAIServer::plainAnswer(200, "OK", "application/json", "{}"));
    postUsageEvent(endpoint, body, QStringLiteral("feature_usage"));
    ASSERT_TRUE(first.waitForRequests(2));
    EXPECT_EQ(first.requests()[1].path, "/capture/again");
    EXPECT_EQ(first.requests()[1].body, body);

    const QByteArray elsewhere = "https://127.0.0.1:" + QByteArray::number(second.port()) + "/capture/";
    first.enqueue(FakeOpenAIServer::redirect(307, elsewhere));
    second.enqueue(FakeOpenAIServer::plainAnswer(200, "OK", "application/json", "{}"));
    postUsageEvent(endpoint, body, QStringLiteral("AI_feature_usage"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return log.contains(QStringLiteral("Usage event not delivered")) || !second.requests().isEmpty(); },
        10000));
    QTest::qWait(200);
    EXPECT_TRUE(second.requests().isEmpty()) << "the event went to another origin";
    EXPECT_EQ(log.lines().filter(QStringLiteral("Usage event not delivered")),
              QStringList{QStringLiteral("Usage event not delivered: AI_feature_usage: ")
                          + refusedRedirectMessage(QUrl::fromEncoded(elsewhere))});
}

// A key pasted with a line break would end the request's head and start headers of its own.
TEST_F(KeyProtectionTest, AKeyWithALineBreakIsNotSent)
{
    settings.set(Keys::OpenAIAPIKey, QStringLiteral("sk-test\r\nX-Injected: yes"));
    first.enqueue(FakeOpenAIServer::chatAnswer({"unreached"}));
    const auto [pieces, error] = chat(secure());
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QStringLiteral("line break"))) << error->toStdString();
    QTest::qWait(200);
    EXPECT_TRUE(first.requests().isEmpty());
}

TEST_F(KeyProtectionTest, WithoutAKeyNothingIsSentAndTheMessageNamesTheSettingsFile)
{
    settings.set(Keys::OpenAIAPIKey, QString());
    first.enqueue(FakeOpenAIServer::chatAnswer({"unreached"}));
    first.enqueue(FakeOpenAIServer::plainAnswer(200, "OK", "audio/mpeg", "ID3"));
    LogCapture log;
    const auto [pieces, error] = chat(secure());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error,
              QStringLiteral("No API key is set. Add your key as \"OpenAIAPIKey\" to the settings file ")
                  + settings.filePath() + QLatin1Char('.'));
    EXPECT_EQ(speak(secure()), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("Speech not requested: No API key is set.")));
    QTest::qWait(200);
    EXPECT_TRUE(first.requests().isEmpty());
}

// Some services repeat the whole key they refused; what the user reads and the log keep its ends at most.
TEST_F(KeyProtectionTest, AKeyTheServiceRepeatsIsMaskedInTheMessageAndTheLog)
{
    const QByteArray key = "sk-proj-A1b2C3d4E5f6G7h8wxyz";
    const QString masked = QStringLiteral("sk-p…wxyz");
    settings.set(Keys::OpenAIAPIKey, QString::fromLatin1(key));
    const auto json = [](int status, const QByteArray& body) {
        return FakeOpenAIServer::plainAnswer(status, "Status", "application/json", body);
    };
    const struct {
        const char* name;
        FakeOpenAIServer::Answer answer;
    } cases[] = {
        {"a refused key", json(401, R"({"error":{"message":"Incorrect API key provided: )" + key + R"(."}})")},
        {"an error that is a text", json(403, R"({"error":")" + key + R"( is not allowed here"})")},
        {"an error object without a message",
         json(400, R"({"error":{"code":"invalid_api_key","key":")" + key + R"("}})")},
        {"escaped in the body", json(401, R"({"error":{"message":"Bad key \u0073k-proj-A1b2C3d4E5f6G7h8wxy\u007a"}})")},
        {"an error inside the stream",
         FakeOpenAIServer::streamedAnswer({R"(data: {"error":{"message":"Key )" + key + " was revoked.\"}}\n\n"})},
        {"an error instead of a stream", json(200, R"({"error":{"message":"Key )" + key + R"( is disabled."}})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        first.enqueue(c.answer);
        LogCapture log;
        const auto [pieces, error] = chat(secure());
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->contains(masked)) << error->toStdString();
        EXPECT_FALSE(error->contains(QString::fromLatin1(key))) << error->toStdString();
        EXPECT_FALSE(log.lines().join('\n').contains(QString::fromLatin1(key))) << log.lines().join('\n').toStdString();
        EXPECT_EQ(first.requests().last().header("authorization"), "Bearer " + key);
    }

    first.enqueue(json(401, R"({"error":{"message":"Incorrect API key provided: )" + key + R"(."}})"));
    LogCapture log;
    EXPECT_EQ(speak(secure()), std::nullopt);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Speech request failed: ")).size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("The service says: Incorrect API key provided: ") + masked + '.'))
        << log.lines().join('\n').toStdString();
    EXPECT_FALSE(log.lines().join('\n').contains(QString::fromLatin1(key)));
}

} // namespace
