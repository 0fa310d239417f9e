#include "ai/OpenAIPrompt.h"
#include "ServiceFixture.h"
#include "support/LogCapture.h"

#include <QJsonArray>
#include <QPointer>
#include <QTest>

namespace {

// What one turn delivered, and how it ended.
struct TurnRecord {
    QStringList pieces;
    std::optional<ChatTurn::Outcome> outcome;
    QString error;
};

class StreamChatTest : public ServiceFixture {
protected:
    QPointer<ChatTurn> start(TurnRecord& record, const QString& text = QStringLiteral("abc"),
                             const QString& model = QStringLiteral("gpt-4o"))
    {
        const OpenAIPrompt prompt(QStringLiteral("Summarize: {selected.text}"), model, environment());
        ChatTurn* turn = prompt.streamChat(text, [&record](const QString& piece) { record.pieces.append(piece); });
        QObject::connect(turn, &ChatTurn::ended, [&record](ChatTurn::Outcome outcome, const QString& error) {
            EXPECT_FALSE(record.outcome.has_value()) << "ended twice";
            record.outcome = outcome;
            record.error = error;
        });
        return turn;
    }

    TurnRecord run(const QString& model = QStringLiteral("gpt-4o"))
    {
        TurnRecord record;
        start(record, QStringLiteral("abc"), model);
        EXPECT_TRUE(QTest::qWaitFor([&] { return record.outcome.has_value(); }, 20000)) << "the turn never ended";
        return record;
    }

    static int completionErrorLines(const LogCapture& log)
    {
        int count = 0;
        for (const QString& line : log.lines())
            count += line.startsWith(QStringLiteral("completion error ")) ? 1 : 0;
        return count;
    }
};

TEST_F(StreamChatTest, SendsInstructionsAndFilledTemplateAsAStreamedRequestAndNothingElse)
{
    server.enqueue(FakeOpenAIServer::chatAnswer({"ok"}));
    run();
    ASSERT_TRUE(server.waitForRequests(1));
    const FakeOpenAIServer::Request request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.header("authorization"), "Bearer sk-test");
    EXPECT_EQ(request.header("content-type"), "application/json");
    const QJsonObject expected{
        {"model", "gpt-4o"},
        {"messages",
         QJsonArray{QJsonObject{{"role", "developer"},
                                {"content", "Current time is 2024-03-05 14:07:09.\nLocation: " + assistantText()}},
                    QJsonObject{{"role", "user"}, {"content", "Summarize: abc"}}}},
        {"stream", true}};
    EXPECT_EQ(request.json(), expected);
}

TEST_F(StreamChatTest, ModelWithoutInstructionsSendsTheUserMessageAlone)
{
    server.enqueue(FakeOpenAIServer::chatAnswer({"ok"}));
    run(QStringLiteral("o1-mini"));
    ASSERT_TRUE(server.waitForRequests(1));
    const QJsonArray messages = server.requests().first().json()["messages"].toArray();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0]["role"].toString(), QStringLiteral("user"));
}

TEST_F(StreamChatTest, PassesContentPiecesInOrderAndSkipsRoleAndFinishingChunks)
{
    const QByteArray finishWithContent = R"(data: {"choices":[{"delta":{"content":"!"},"finish_reason":"stop"}]})" "\n\n";
    server.enqueue(FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::roleEvent(), FakeOpenAIServer::contentEvent("Hel"),
                                                     FakeOpenAIServer::contentEvent(""),
                                                     FakeOpenAIServer::contentEvent("lo") + finishWithContent,
                                                     FakeOpenAIServer::doneEvent()}));
    LogCapture log;
    const TurnRecord record = run();
    EXPECT_EQ(record.pieces, (QStringList{"Hel", "", "lo"}));
    EXPECT_EQ(record.outcome, ChatTurn::Outcome::Completed);
    EXPECT_EQ(completionErrorLines(log), 0);
}

TEST_F(StreamChatTest, InactivityTimeOutDoesNotCutAnAnswerThatKeepsArriving)
{
    timeoutMs = 400;
    QStringList pieces;
    QList<QByteArray> events;
    for (int i = 0; i < 8; ++i) {
        pieces.append(QString::number(i));
        events.append(FakeOpenAIServer::contentEvent(pieces.last()));
    }
    events.append(FakeOpenAIServer::doneEvent());
    server.enqueue(FakeOpenAIServer::streamedAnswer(events, 150));
    const TurnRecord record = run();
    EXPECT_EQ(record.outcome, ChatTurn::Outcome::Completed);
    EXPECT_EQ(record.pieces, pieces);
}

TEST_F(StreamChatTest, TenMegabyteAnswerArrivesWhole)
{
    const QString piece = QString(999, QLatin1Char('x')) + QLatin1Char('\n');
    QList<QByteArray> segments;
    QByteArray segment;
    for (int i = 0; i < 10'000; ++i) {
        segment += FakeOpenAIServer::contentEvent(piece);
        if (segment.size() > 60'000)
            segments.append(std::exchange(segment, {}));
    }
    segments.append(segment + FakeOpenAIServer::doneEvent());
    server.enqueue(FakeOpenAIServer::streamedAnswer(segments));

    const TurnRecord record = run();
    EXPECT_EQ(record.outcome, ChatTurn::Outcome::Completed);
    EXPECT_EQ(record.pieces.size(), 10'000);
    EXPECT_EQ(record.pieces.join(QString()).size(), 10'000'000);
}

struct FaultCase {
    const char* name;
    std::function<void(FakeOpenAIServer&, SettingsStore&)> arrange; // scripts the server, or points elsewhere
    QStringList pieces;
    ChatTurn::Outcome outcome;
    QString error; // a fragment of the logged error
    bool refusedPort = false;
};

QByteArray jsonError(const char* message)
{
    return QByteArray(R"({"error":{"message":")") + message + R"(","type":"invalid_request_error","param":null,"code":null}})";
}

FakeOpenAIServer::Answer cutAfterHel(FakeOpenAIServer::Ending ending)
{
    FakeOpenAIServer::Answer answer = FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::contentEvent("Hel")});
    answer.segments.removeLast(); // no closing chunk: the stream is cut
    answer.segments.append({100, QByteArray()});
    answer.ending = ending;
    return answer;
}

TEST_F(StreamChatTest, EveryFaultEndsTheTurnOnceWithOneLogLineAndTheRightOutcome)
{
    using Ending = FakeOpenAIServer::Ending;
    const QList<FaultCase> cases = {
        {"connection refused", [](FakeOpenAIServer&, SettingsStore&) {}, {}, ChatTurn::Outcome::Failed, "refused", true},
        {"reset mid-stream", [](FakeOpenAIServer& s, SettingsStore&) { s.enqueue(cutAfterHel(Ending::Reset)); },
         {"Hel"}, ChatTurn::Outcome::Failed, ""},
        {"closed mid-stream", [](FakeOpenAIServer& s, SettingsStore&) { s.enqueue(cutAfterHel(Ending::Close)); },
         {"Hel"}, ChatTurn::Outcome::Failed, ""},
        {"stall longer than the time-out", [](FakeOpenAIServer& s, SettingsStore&) { s.enqueue(cutAfterHel(Ending::Stall)); },
         {"Hel"}, ChatTurn::Outcome::Failed, "The request timed out."},
        {"401 with a JSON body",
         [](FakeOpenAIServer& s, SettingsStore&) {
             s.enqueue(FakeOpenAIServer::plainAnswer(401, "Unauthorized", "application/json",
                                                     jsonError("Incorrect API key provided: sk-test.")));
         },
         {}, ChatTurn::Outcome::Failed, "Incorrect API key provided: sk-test."},
        {"429 with a JSON body",
         [](FakeOpenAIServer& s, SettingsStore&) {
             s.enqueue(FakeOpenAIServer::plainAnswer(429, "Too Many Requests", "application/json",
                                                     jsonError("Rate limit reached for gpt-4o.")));
         },
         {}, ChatTurn::Outcome::Failed, "Rate limit reached for gpt-4o."},
        {"500 with a JSON body",
         [](FakeOpenAIServer& s, SettingsStore&) {
             s.enqueue(FakeOpenAIServer::plainAnswer(500, "Internal Server Error", "application/json",
                                                     jsonError("The server had an error.")));
         },
         {}, ChatTurn::Outcome::Failed, "The server had an error."},
        {"HTML 502 from a proxy",
         [](FakeOpenAIServer& s, SettingsStore&) {
             s.enqueue(FakeOpenAIServer::plainAnswer(502, "Bad Gateway", "text/html",
                                                     "<html><body><h1>502 Bad Gateway</h1>data: [DONE]\n\n</body></html>"));
         },
         {}, ChatTurn::Outcome::Failed, "HTTP status 502 Bad Gateway"},
        {"invalid UTF-8 in a chunk",
         [](FakeOpenAIServer& s, SettingsStore&) {
             s.enqueue(FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::contentEvent("Hel"),
                                                         QByteArray("data: {\"choices\":[{\"delta\":{\"content\":\"\xC3(\"}}]}\n\n"),
                                                         FakeOpenAIServer::contentEvent("lo")}));
         },
         {"Hel"}, ChatTurn::Outcome::Failed, "invalid UTF8 string"},
        {"error object inside the stream",
         [](FakeOpenAIServer& s, SettingsStore&) {
             s.enqueue(FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::contentEvent("Hel"),
                                                         "data: " + jsonError("Overloaded.") + "\n\n",
                                                         FakeOpenAIServer::contentEvent("lo")}));
         },
         {"Hel"}, ChatTurn::Outcome::Failed, "Overloaded."},
        {"host that is no address",
         [](FakeOpenAIServer&, SettingsStore& settings) { settings.set(Keys::OpenAIAPIHost, QStringLiteral(" ")); }, {},
         ChatTurn::Outcome::Failed, "Invalid service address"},
        {"stream without [DONE]",
         [](FakeOpenAIServer& s, SettingsStore&) {
             s.enqueue(FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::contentEvent("Hel"),
                                                         FakeOpenAIServer::finishEvent()}));
         },
         {"Hel"}, ChatTurn::Outcome::Completed, ""},
    };

    for (const FaultCase& fault : cases) {
        SCOPED_TRACE(fault.name);
        timeoutMs = 500;
        FakeOpenAIServer faultServer;
        fault.arrange(faultServer, settings);
        ServiceEnvironment refusedOrScripted = environment();
        refusedOrScripted.port = fault.refusedPort ? FakeOpenAIServer::refusingPort() : faultServer.port();
        LogCapture log;
        TurnRecord record;
        const OpenAIPrompt prompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), refusedOrScripted);
        ChatTurn* turn = prompt.streamChat(QStringLiteral("abc"), [&record](const QString& piece) { record.pieces.append(piece); });
        QObject::connect(turn, &ChatTurn::ended, [&record](ChatTurn::Outcome outcome, const QString& error) {
            record.outcome = outcome;
            record.error = error;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return record.outcome.has_value(); }, 10000)) << "no end";
        EXPECT_EQ(record.outcome, fault.outcome);
        EXPECT_EQ(record.pieces, fault.pieces);
        EXPECT_TRUE(record.error.contains(fault.error)) << record.error.toStdString();
        const int expectedLines = fault.outcome == ChatTurn::Outcome::Failed ? 1 : 0;
        EXPECT_EQ(completionErrorLines(log), expectedLines) << log.lines().join('\n').toStdString();
        if (expectedLines == 1) {
            EXPECT_TRUE(log.contains(QStringLiteral("completion error ") + record.error));
        }
        settings.set(Keys::OpenAIAPIHost, QStringLiteral("127.0.0.1"));
    }
}

TEST_F(StreamChatTest, NoPieceArrivesAfterCancellationEvenFromTheSameRead)
{
    // All three pieces arrive in one read; the handler cancels at the first.
    server.enqueue(FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::contentEvent("a") + FakeOpenAIServer::contentEvent("b")
                                                         + FakeOpenAIServer::contentEvent("c"),
                                                     FakeOpenAIServer::contentEvent("d")},
                                                    200));
    LogCapture log;
    TurnRecord record;
    QPointer<ChatTurn> turn;
    const OpenAIPrompt prompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), environment());
    turn = prompt.streamChat(QStringLiteral("abc"), [&](const QString& piece) {
        record.pieces.append(piece);
        turn->cancel();
    });
    QObject::connect(turn, &ChatTurn::ended, [&record](ChatTurn::Outcome outcome, const QString&) { record.outcome = outcome; });

    ASSERT_TRUE(QTest::qWaitFor([&] { return record.outcome.has_value(); }, 5000));
    EXPECT_EQ(record.outcome, ChatTurn::Outcome::Cancelled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1 && server.openConnections() == 0; }, 5000))
        << "the connection stayed open";
    EXPECT_TRUE(QTest::qWaitFor([&] { return turn.isNull(); }, 5000)) << "the turn was not released";
    EXPECT_EQ(record.pieces, QStringList{"a"});
    EXPECT_EQ(completionErrorLines(log), 0);
}

TEST_F(StreamChatTest, TurnOwnedByAnObjectEndsQuietlyWithIt)
{
    FakeOpenAIServer::Answer answer = cutAfterHel(FakeOpenAIServer::Ending::Stall);
    server.enqueue(answer);
    TurnRecord record;
    auto owner = std::make_unique<QObject>();
    start(record)->setParent(owner.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return record.pieces.size() == 1; }, 5000));
    owner.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
    EXPECT_FALSE(record.outcome.has_value());
}

} // namespace
