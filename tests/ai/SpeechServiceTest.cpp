/*
 * Tests SpeechService against the fixture's fake server. The requests are checked for their shape,
 * with the speed clamped to between 0.25 and 4. Answers are cached under text, voice and speed
 * rounded to two decimals, and each entry lasts 120 seconds of elapsed time, whatever is done to
 * the wall clock. Refusals, empty bodies, stalls, resets and answers over 64 MiB once decoded give
 * no audio, are logged and are not cached. A destroyed caller still leaves its answer cached, and
 * a service destroyed mid-request gets nothing.
 */
#include "ai/SpeechService.h"
#include "ServiceFixture.h"
#include "support/Compression.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QTest>

#include <clocale>

namespace {

class SpeechServiceTest : public ServiceFixture {
protected:
    // A complete 200 answer with an MPEG audio body, the way the service's success looks.
    static FakeOpenAIServer::Answer audio(const QByteArray& bytes)
    {
        return FakeOpenAIServer::plainAnswer(200, "OK", "audio/mpeg", bytes);
    }

    // Fetches and waits for the answer: the audio, or none.
    std::optional<QByteArray> fetch(const QString& text)
    {
        bool answered = false;
        SpeechAudio result;
        // The callback runs later from the event loop, so the flag and result are captured by
        // reference and polled below.
        service.fetchSpeechAudio(text, &context, [&](const SpeechAudio& answer) {
            answered = true;
            result = answer;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000)) << "no answer";
        // Every answer must carry exactly one of audio or failure text, and this checks that on
        // each fetch.
        EXPECT_NE(result.audio.has_value(), !result.failure.isEmpty()) << "audio or why there is none";
        return result.audio;
    }

    QObject context;
    // Built from the fixture's environment, so it speaks plain http to the fake server's port with
    // the 5000 ms timeout in place when the member is constructed.
    SpeechService service{environment()};
};

TEST_F(SpeechServiceTest, SendsTheSpeechRequestWithClampedSpeed)
{
    // 5.0 is above the upper bound, so the request must carry 4.0.
    settings.set(Keys::OpenAITTSSpeed, 5.0);
    server.enqueue(audio("ID3 first"));
    EXPECT_EQ(fetch(QStringLiteral("Read me")), QByteArray("ID3 first"));

    ASSERT_TRUE(server.waitForRequests(1));
    const FakeOpenAIServer::Request request = server.requests().first();
    expectJsonPost(request, "/v1/audio/speech");
    EXPECT_EQ(request.header("accept"), "audio/mpeg");
    // With no voice setting the request names shimmer, and the speed arrives already clamped.
    const QJsonObject expected{
        {"model", "tts-1"}, {"input", "Read me"}, {"voice", "shimmer"}, {"response_format", "mp3"}, {"speed", 4.0}};
    EXPECT_EQ(request.json(), expected);

    // 0.1 is below the lower bound and is raised to 0.25.
    settings.set(Keys::OpenAITTSSpeed, 0.1);
    server.enqueue(audio("ID3 second"));
    fetch(QStringLiteral("Read me"));
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requests()[1].json()["speed"].toDouble(), 0.25);
}

TEST_F(SpeechServiceTest, AnswerIsKeptForOneHundredTwentySecondsFromWhenItWasStored)
{
    // Both answers are queued now, but the second is only requested once the first has expired.
    server.enqueue(audio("ID3 stored at 0 s"));
    server.enqueue(audio("ID3 stored at 130 s"));
    EXPECT_EQ(fetch(QStringLiteral("Hello")), QByteArray("ID3 stored at 0 s"));
    // At 100 s the stored answer is still served, and no second request is made.
    clock.advance(100'000);
    EXPECT_EQ(fetch(QStringLiteral("Hello")), QByteArray("ID3 stored at 0 s"));
    EXPECT_EQ(server.requests().size(), 1);
    // At 130 s the entry is past 120 s, so a new request fetches the second answer.
    clock.advance(30'000);
    EXPECT_EQ(fetch(QStringLiteral("Hello")), QByteArray("ID3 stored at 130 s"));
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(SpeechServiceTest, AgeIsTimeThatPassedWhateverIsDoneToTheWallClock)
{
    server.enqueue(audio("ID3 first"));
    server.enqueue(audio("ID3 second"));
    server.enqueue(audio("ID3 third"));
    const QDateTime start = clock.now();
    EXPECT_EQ(fetch(QStringLiteral("Hello")), QByteArray("ID3 first"));
    // Moving the wall clock an hour forward, with no time elapsed, leaves the entry fresh.
    clock.setWallClock(start.addSecs(3600)); // set forward: the answer is still fresh
    EXPECT_EQ(fetch(QStringLiteral("Hello")), QByteArray("ID3 first"));
    // Setting it back does not make the entry younger: after 121 s of elapsed time it has expired.
    clock.setWallClock(start.addSecs(-3600)); // set backward: it still ages
    clock.advance(121'000);
    EXPECT_EQ(fetch(QStringLiteral("Hello")), QByteArray("ID3 second"));
    // The second answer was stored at the previous fetch. 119 s later it is still served, and 2 s
    // more bring it to 121 s, past the limit.
    clock.setWallClock(start.addDays(-1));
    clock.advance(119'000);
    EXPECT_EQ(fetch(QStringLiteral("Hello")), QByteArray("ID3 second"));
    clock.advance(2'000);
    EXPECT_EQ(fetch(QStringLiteral("Hello")), QByteArray("ID3 third"));
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(SpeechServiceTest, TextVoiceAndSpeedToTwoDecimalsMakeTheKey)
{
    server.enqueue(audio("ID3 shimmer"));
    server.enqueue(audio("ID3 alloy"));
    server.enqueue(audio("ID3 other text"));
    // 1.234 and 1.231 both round to 1.23, so the second fetch hits the first one's entry.
    settings.set(Keys::OpenAITTSSpeed, 1.234);
    EXPECT_EQ(fetch(QStringLiteral("Hello")), QByteArray("ID3 shimmer"));
    settings.set(Keys::OpenAITTSSpeed, 1.231);
    EXPECT_EQ(fetch(QStringLiteral("Hello")), QByteArray("ID3 shimmer"));
    // A different voice misses, and so does text that differs by one character.
    settings.set(Keys::OpenAIVoice, QStringLiteral("alloy"));
    EXPECT_EQ(fetch(QStringLiteral("Hello")), QByteArray("ID3 alloy"));
    EXPECT_EQ(fetch(QStringLiteral("Hello!")), QByteArray("ID3 other text"));
    EXPECT_EQ(server.requests().size(), 3);
    // Only the key is rounded; the request carries the unrounded speed.
    EXPECT_EQ(server.requests()[0].json()["speed"].toDouble(), 1.234);
}

TEST_F(SpeechServiceTest, RefusalsEmptyAnswersAndTimeOutsGiveNothingAndAreNotKept)
{
    // Set before environment() is called, so only impatient gets the 300 ms timeout, while service
    // keeps 5000 ms.
    timeoutMs = 300;
    SpeechService impatient{environment()};
    // A refusal, an empty 200 body, and a head promising 100 bytes that sends only 3 and then
    // stalls until the timeout ends it.
    const QList<FakeOpenAIServer::Answer> failures = {
        FakeOpenAIServer::plainAnswer(401, "Unauthorized", "application/json", R"({"error":{"message":"bad key"}})"),
        audio(QByteArray()),
        FakeOpenAIServer::Answer{{{0, FakeOpenAIServer::head(200, "OK", "audio/mpeg", false, 100) + "ID3"}},
                                 FakeOpenAIServer::Ending::Stall},
    };
    for (const FakeOpenAIServer::Answer& failure : failures)
        server.enqueue(failure);
    server.enqueue(audio("ID3 at last"));

    for (qsizetype attempt = 0; attempt < failures.size(); ++attempt) {
        bool answered = false;
        // Seeded with bytes, so a failed answer that left the audio in place would fail the check.
        SpeechAudio result{QByteArray("unset"), {}};
        impatient.fetchSpeechAudio(QStringLiteral("Hello"), &context, [&](const SpeechAudio& answer) {
            answered = true;
            result = answer;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000)) << "attempt " << attempt;
        EXPECT_FALSE(result.audio.has_value()) << "attempt " << attempt;
        EXPECT_FALSE(result.failure.isEmpty()) << "attempt " << attempt;
    }
    bool answered = false;
    impatient.fetchSpeechAudio(QStringLiteral("Hello"), &context, [&](const SpeechAudio& answer) {
        answered = true;
        EXPECT_EQ(answer.audio, QByteArray("ID3 at last"));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    // Four requests in all show that no failure was kept: every Hello fetch went to the server
    // again.
    EXPECT_EQ(server.requests().size(), 4);
}

// Speech is not shown: what went wrong goes to the log, in the service's own words where it sent some.
TEST_F(SpeechServiceTest, AFailureIsLoggedInTheServicesWordsAndAnOversizedAnswerIsNotKept)
{
    // Builds an answer whose body is sent gzip-encoded, inserting the header right after the
    // status line, and closes the connection after it.
    const auto gzipped = [](int status, const QByteArray& reason, const QByteArray& type, const QByteArray& body) {
        QByteArray head = FakeOpenAIServer::head(status, reason, type, false, body.size());
        head.insert(head.indexOf("\r\n") + 2, "Content-Encoding: gzip\r\n");
        return FakeOpenAIServer::Answer{{{0, head + body}}, FakeOpenAIServer::Ending::Close};
    };
    // Each case names an answer and the single log line it must produce. The refusal is decoded
    // from gzip so the service's own message is quoted. 65 MiB of zeros, sent as a small
    // compressed body, pass the 64 MiB limit once decoded.
    const struct {
        const char* name;
        FakeOpenAIServer::Answer answer;
        QString logged;
    } cases[] = {
        {"a refusal in gzip",
         gzipped(401, "Unauthorized", "application/json",
                 httpEncoded(R"({"error":{"message":"Incorrect API key provided."}})", "gzip")),
         "Speech request failed: The service did not accept the API key (HTTP status 401 Unauthorized). Check "
         "\"OpenAIAPIKey\" in the settings file "
             + settings.filePath() + ". The service says: Incorrect API key provided."},
        {"65 MiB of sound, decoded from 65 KiB", gzipped(200, "OK", "audio/mpeg", gzippedZeros(65 << 20)),
         "Speech request failed: The answer of 127.0.0.1 is larger than 64 MiB; it was not kept."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.answer);
        LogCapture log;
        // Both cases end without audio, and the log must hold exactly the one expected line.
        EXPECT_EQ(fetch(QStringLiteral("Hello")), std::nullopt);
        EXPECT_EQ(log.lines(), QStringList{c.logged});
    }
}

// Sound has no end mark of its own: a body framed by the connection's end is whole only when the
// connection closes, not when it is reset.
TEST_F(SpeechServiceTest, AnUnframedAnswerIsSoundOnlyWhenTheConnectionCloses)
{
    using Ending = FakeOpenAIServer::Ending;
    // The head carries no length, so only the connection's end marks where the body ends. Each
    // ending is paired with the audio expected, or null where none is.
    const struct {
        const char* name;
        Ending ending;
        std::optional<QByteArray> audio;
    } cases[] = {
        {"a FIN", Ending::Close, QByteArray("ID3 whole")},
        {"a FIN, then a reset", Ending::FinThenReset, QByteArray("ID3 whole")},
        {"a reset", Ending::Reset, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The body is read before the end comes.
        server.enqueue(
            {{{0, FakeOpenAIServer::head(200, "OK", "audio/mpeg", false) + "ID3 whole"}, {100, {}}}, c.ending});
        LogCapture log;
        // A text of its own: sound that came whole is kept for the next case's request.
        EXPECT_EQ(fetch(QString::fromUtf8(c.name)), c.audio);
        const QStringList logged = log.lines();
        // A reset logs one line that begins with this text; the reason after the colon is not
        // compared.
        const QString cut = QStringLiteral("Speech request failed: The connection to 127.0.0.1:%1 ended before the "
                                           "answer was complete: ")
                                .arg(server.port());
        // Whole sound logs nothing; a reset logs exactly one line.
        EXPECT_EQ(logged.size(), c.audio ? 0 : 1) << logged.join('\n').toStdString();
        EXPECT_TRUE(c.audio || logged.value(0).startsWith(cut)) << logged.join('\n').toStdString();
    }
}

TEST_F(SpeechServiceTest, HostThatIsNoAddressGivesNothingWithoutARequest)
{
    // Text with spaces is no host, so url() gives no address and the fetch fails before any
    // connection is made.
    settings.set(Keys::OpenAIAPIHost, QStringLiteral("not a host"));
    EXPECT_FALSE(fetch(QStringLiteral("Hello")).has_value());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SpeechServiceTest, AnswerForADestroyedCallerIsKeptButNotDelivered)
{
    server.enqueue(audio("ID3"));
    bool called = false;
    // The caller is owned here so it can be destroyed while its request is still pending.
    auto caller = std::make_unique<QObject>();
    service.fetchSpeechAudio(QStringLiteral("Hello"), caller.get(), [&](const SpeechAudio&) { called = true; });
    ASSERT_TRUE(server.waitForRequests(1));
    caller.reset();
    // Probe the cache without asking the service again: with no usable host a miss gives nothing.
    settings.set(Keys::OpenAIAPIHost, QStringLiteral("not a host"));
    // Polls because the answer may still be in flight: each poll misses until it is cached, then
    // hits without a new request.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fetch(QStringLiteral("Hello")) == QByteArray("ID3"); }, 5000));
    EXPECT_EQ(server.requests().size(), 1);
    // The callback bound to the destroyed caller never ran.
    EXPECT_FALSE(called);
}

TEST_F(SpeechServiceTest, ServiceDestroyedWhileItAsksHearsNothingOfTheAnswer)
{
    FakeOpenAIServer::Answer late = audio("ID3");
    // Holds the answer back 200 ms, so the service is gone before any of it arrives.
    late.segments.first().delayMs = 200;
    server.enqueue(late);
    bool called = false;
    {
        SpeechService leaving{environment()};
        leaving.fetchSpeechAudio(QStringLiteral("Hello"), &context, [&](const SpeechAudio&) { called = true; });
        ASSERT_TRUE(server.waitForRequests(1));
    }
    // The answer still arrives; nothing of the service it was for is touched.
    QTest::qWait(400);
    // Waiting twice the delay lets the answer arrive, and the callback still never runs.
    EXPECT_FALSE(called);
}

TEST(SpeechCacheKey, JoinsTextVoiceAndSpeedWithTwoDecimalsInEveryLocale)
{
    // German writes decimals with a comma; the key must still use a dot.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // setlocale gives null when the locale is not available, and then only the Qt default is
    // German.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // A bar inside the text is not escaped; the parts are joined as they are.
    EXPECT_EQ(SpeechService::speechCacheKey(QStringLiteral("a|b"), QStringLiteral("shimmer"), 4.0),
              QStringLiteral("a|b|shimmer|4.00"));
    EXPECT_EQ(SpeechService::speechCacheKey(QStringLiteral("t"), QStringLiteral("v"), 1.234),
              QStringLiteral("t|v|1.23"));
    EXPECT_EQ(SpeechService::speechCacheKey(QStringLiteral("t"), QStringLiteral("v"), 0.25),
              QStringLiteral("t|v|0.25"));
    EXPECT_EQ(SpeechService::speechCacheKey(QStringLiteral("t"), QStringLiteral("v"), 1.0), QStringLiteral("t|v|1.00"));
    // Resets the C library's numbers to C only when the switch to German succeeded.
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
    // Returns Qt's default locale to C for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

} // namespace
