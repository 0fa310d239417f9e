// Chat turns over TLS to a loopback service that ends its answers in every way a connection ends.
// In a program of their own: the first request over TLS takes the environment's trust once per
// process, which the certificate trust tests must see happen.
#include "ServiceFixture.h"
#include "TurnRecord.h"
#include "ai/SpeechService.h"
#include "ai/network/OpenAIPrompt.h"
#include "fakes/LoopbackTls.h"
#include "support/LogCapture.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

namespace {

// Python's ssl module serving `answer` to every request, then ending it as some servers do: TLS's
// close_notify, then a blocking wait for the client's own close_notify before the socket is closed.
class CloseNotifyServer {
public:
    explicit CloseNotifyServer(const QByteArray& answer)
    {
        EXPECT_TRUE(m_answer.open());
        m_answer.write(answer);
        m_answer.flush();
        const QString data = QStringLiteral(AI_TEST_DATA);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral(CLOSE_NOTIFY_SERVER), data + QStringLiteral("/localhost-cert.pem"),
                         data + QStringLiteral("/localhost-key.pem"), m_answer.fileName()});
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_process.canReadLine(); }, 10000)) << "no server";
        m_port = m_process.readLine().trimmed().toUShort();
    }
    ~CloseNotifyServer()
    {
        m_process.closeWriteChannel(); // the server's signal to end
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    quint16 port() const { return m_port; }

private:
    QTemporaryFile m_answer;
    QProcess m_process;
    quint16 m_port = 0;
};

class UnframedStreamTest : public ServiceFixture {
protected:
    UnframedStreamTest() { trustLoopbackCertificate(); }

    // Speech from the TLS service on `port`, once the request has ended within `withinMs`.
    std::optional<std::optional<QByteArray>> speechOverTls(quint16 port, int withinMs)
    {
        ServiceEnvironment secure = environment();
        secure.scheme = QStringLiteral("https");
        secure.port = port;
        SpeechService speech(secure);
        QObject context;
        std::optional<std::optional<QByteArray>> audio;
        speech.fetchSpeechAudio(QStringLiteral("Read me"), &context,
                                [&audio](const SpeechAudio& result) { audio = result.audio; });
        (void)QTest::qWaitFor([&] { return audio.has_value(); }, withinMs);
        return audio;
    }
};

// A body without framing ends where the connection ends: over TLS, only "[DONE]" or a finish reason
// tells the whole answer from one cut short, whether the cut is a FIN with or without TLS's
// close_notify, or a reset.
TEST_F(UnframedStreamTest, AnUnframedAnswerOverTlsIsCompleteOnlyWithItsEnd)
{
    using Ending = FakeOpenAIServer::Ending;
    using Outcome = ChatTurn::Outcome;
    const QList<QByteArray> three{FakeOpenAIServer::contentEvent("one "), FakeOpenAIServer::contentEvent("two "),
                                  FakeOpenAIServer::contentEvent("three")};
    const struct {
        const char* name;
        QList<QByteArray> events;
        Ending ending;
        Outcome outcome;
    } cases[] = {
        {"[DONE], then close_notify and FIN", three + QList<QByteArray>{FakeOpenAIServer::doneEvent()}, Ending::Close,
         Outcome::Completed},
        {"finish reason, then a FIN without close_notify", three + QList<QByteArray>{FakeOpenAIServer::finishEvent()},
         Ending::FinThenReset, Outcome::Completed},
        {"close_notify and FIN after three pieces", three, Ending::Close, Outcome::Failed},
        {"FIN without close_notify, then a reset, after three pieces", three, Ending::FinThenReset, Outcome::Failed},
        {"reset after three pieces", three, Ending::Reset, Outcome::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpenAIServer tlsServer(loopbackServerTls());
        tlsServer.enqueue(FakeOpenAIServer::unframedAnswer(c.events, c.ending));
        ServiceEnvironment secure = environment();
        secure.scheme = QStringLiteral("https");
        secure.port = tlsServer.port();

        LogCapture log;
        TurnRecord record;
        const OpenAIPrompt prompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), secure);
        streamInto(record, prompt, QStringLiteral("abc"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return record.outcome.has_value(); }, 10000)) << "no end";
        EXPECT_EQ(record.outcome, c.outcome) << record.error.toStdString();
        EXPECT_EQ(record.pieces, (QStringList{"one ", "two ", "three"}));
        EXPECT_EQ(completionErrorLines(log), c.outcome == Outcome::Failed ? 1 : 0);
    }
}

// Sound has no end mark of its own: over TLS too, a reset cuts it short where close_notify ends it.
TEST_F(UnframedStreamTest, AnUnframedSpeechAnswerOverTlsIsSoundOnlyAfterCloseNotify)
{
    using Ending = FakeOpenAIServer::Ending;
    const struct {
        const char* name;
        Ending ending;
        std::optional<QByteArray> audio;
    } cases[] = {
        {"close_notify and FIN", Ending::Close, QByteArray("ID3 whole")},
        {"a reset", Ending::Reset, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpenAIServer tlsServer(loopbackServerTls());
        // The body is read before the end comes.
        tlsServer.enqueue(
            {{{0, FakeOpenAIServer::head(200, "OK", "audio/mpeg", false) + "ID3 whole"}, {100, {}}}, c.ending});
        LogCapture log;
        const std::optional<std::optional<QByteArray>> audio = speechOverTls(tlsServer.port(), 10000);
        ASSERT_TRUE(audio.has_value()) << "no end";
        EXPECT_EQ(*audio, c.audio);
        EXPECT_EQ(log.contains(QStringLiteral("ended before the answer was complete")), !c.audio)
            << log.lines().join('\n').toStdString();
    }
}

// After close_notify the body is whole, whether or not the socket closes: the turn ends at once,
// with the service's own message or the answer it finished, and the time-out stays for silence.
TEST_F(UnframedStreamTest, CloseNotifyEndsTheAnswerWithoutWaitingForTheSocketToClose)
{
    using Outcome = ChatTurn::Outcome;
    const QByteArray stream = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n"
        + FakeOpenAIServer::roleEvent() + FakeOpenAIServer::contentEvent("Hel") + FakeOpenAIServer::contentEvent("lo");
    const struct {
        const char* name;
        QByteArray answer;
        Outcome outcome;
        QStringList pieces;
        QString error;
    } cases[] = {
        {"a refused key",
         "HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\n\r\n"
         R"({"error":{"message":"Incorrect API key provided: sk-test.","type":"invalid_request_error"}})",
         Outcome::Failed,
         {},
         "The service says: Incorrect API key provided: sk-test."},
        {"a finished answer", stream + FakeOpenAIServer::finishEvent(), Outcome::Completed, {"Hel", "lo"}, ""},
        {"an answer cut short", stream, Outcome::Failed, {"Hel", "lo"}, "The connection closed before the answer"},
    };
    timeoutMs = 60'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloseNotifyServer tlsServer(c.answer);
        ServiceEnvironment secure = environment();
        secure.scheme = QStringLiteral("https");
        secure.port = tlsServer.port();

        TurnRecord record;
        const OpenAIPrompt prompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), secure);
        streamInto(record, prompt, QStringLiteral("abc"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return record.outcome.has_value(); }, 2000))
            << "no end within 2 s of a 60 s time-out";
        EXPECT_EQ(record.outcome, c.outcome) << record.error.toStdString();
        EXPECT_EQ(record.pieces, c.pieces);
        EXPECT_TRUE(record.error.contains(c.error)) << record.error.toStdString();
    }
}

// Speech takes its answer whole: one framed by close_notify ends there too, its refusal logged.
TEST_F(UnframedStreamTest, ASpeechRefusalEndedByCloseNotifyIsToldAtOnce)
{
    CloseNotifyServer tlsServer("HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\n\r\n"
                                R"({"error":{"message":"Incorrect API key provided: sk-test."}})");
    timeoutMs = 60'000;
    LogCapture log;
    const std::optional<std::optional<QByteArray>> audio = speechOverTls(tlsServer.port(), 2000);
    ASSERT_TRUE(audio.has_value()) << "no end within 2 s of a 60 s time-out";
    EXPECT_EQ(*audio, std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("The service says: Incorrect API key provided: sk-test.")))
        << log.lines().join('\n').toStdString();
}

} // namespace
