/*
 * Checks that OpenAIPrompt::streamChat posts one streamed chat request, turns the server-sent
 * events it gets back into pieces delivered in order, and ends each ChatTurn once with the right
 * outcome. Each test queues a scripted answer on a FakeOpenAIServer, either the fixture's own or a
 * fresh one per fault. It starts a turn through streamInto so that a TurnRecord collects the
 * pieces, the outcome and the error, then spins the event loop with QTest::qWaitFor until an
 * outcome is set. LogCapture counts the "completion error" lines, and the fixture's timeoutMs sets
 * the inactivity time-out. The fault table walks through refused, cut and stalled connections,
 * HTTP refusals, malformed or oversized events, content encodings and unusable host settings.
 */
#include "ServiceFixture.h"
#include "TurnRecord.h"
#include "ai/network/OpenAIPrompt.h"
#include "support/Compression.h"
#include "support/LogCapture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointer>
#include <QTest>

namespace {

// Fixture whose helpers start a turn against the fixture's server and environment, and either hand
// the turn back or wait for its end.
class StreamChatTest : public ServiceFixture {
protected:
    // The template inserts the selected text, so the default "abc" reaches the service as the user
    // message "Summarize: abc". The QPointer turns null once the turn is deleted, so callers can
    // tell when it is gone.
    QPointer<ChatTurn> start(TurnRecord& record, const QString& text = QStringLiteral("abc"),
                             const QString& model = QStringLiteral("gpt-4o"))
    {
        const OpenAIPrompt prompt(QStringLiteral("Summarize: {selected.text}"), model, environment());
        return streamInto(record, prompt, text);
    }

    // Blocks on the event loop for up to 20 s until the turn reports an outcome. The wait is an
    // EXPECT, not an ASSERT, so the record comes back even after a time-out and the caller's
    // checks still show what arrived.
    TurnRecord run(const QString& model = QStringLiteral("gpt-4o"))
    {
        TurnRecord record;
        start(record, QStringLiteral("abc"), model);
        EXPECT_TRUE(QTest::qWaitFor([&] { return record.outcome.has_value(); }, 20000)) << "the turn never ended";
        return record;
    }
};

// Pins both the exact header set and the exact JSON body, so any added header or field fails the
// test.
TEST_F(StreamChatTest, SendsInstructionsAndFilledTemplateAsAStreamedRequestAndNothingElse)
{
    // A one-piece answer, so that the turn ends and run() returns.
    server.enqueue(FakeOpenAIServer::chatAnswer({"ok"}));
    run();
    // The turn can end before the server has filed the request, so this waits for it explicitly.
    ASSERT_TRUE(server.waitForRequests(1));
    const FakeOpenAIServer::Request request = server.requests().first();
    expectJsonPost(request, "/v1/chat/completions");
    // No encoding is asked for, which a server could take as leave to hold the stream back.
    EXPECT_EQ(request.headers.keys(),
              (QList<QByteArray>{"accept", "authorization", "content-length", "content-type", "host", "user-agent"}));
    // The developer message carries the time and the location text from the fixture's environment.
    // The user message is the template with the selected text filled in, and "stream" must be
    // true.
    const QJsonObject expected{
        {"model", "gpt-4o"},
        {"messages",
         QJsonArray{QJsonObject{{"role", "developer"},
                                {"content", "Current time is 2024-03-05 14:07:09.\nLocation: " + assistantText()}},
                    QJsonObject{{"role", "user"}, {"content", "Summarize: abc"}}}},
        {"stream", true}};
    EXPECT_EQ(request.json(), expected);
}

// With "o1-mini" no developer message is sent, so the request holds exactly one message and it is
// the user's.
TEST_F(StreamChatTest, ModelWithoutInstructionsSendsTheUserMessageAlone)
{
    server.enqueue(FakeOpenAIServer::chatAnswer({"ok"}));
    run(QStringLiteral("o1-mini"));
    ASSERT_TRUE(server.waitForRequests(1));
    const QJsonArray messages = server.requests().first().json()["messages"].toArray();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0]["role"].toString(), QStringLiteral("user"));
}

// Some services put the answer's last piece, or the whole of a short one, in the chunk that finishes it.
TEST_F(StreamChatTest, PassesEveryContentPieceInOrderTheFinishingChunksToo)
{
    // Builds one event whose single chunk carries both content and finish_reason "stop", so the
    // last piece must not be dropped because of the finish.
    const auto finishing = [](const char* content) {
        return QByteArray(R"(data: {"choices":[{"delta":{"content":")") + content + R"("},"finish_reason":"stop"}]})"
            + "\n\n";
    };
    // Role, content and finish all arrive in one chunk. This is the shape of a short answer sent
    // whole.
    const QByteArray whole =
        R"(data: {"choices":[{"delta":{"role":"assistant","content":"Hi"},"finish_reason":"stop"}]})"
        "\n\n";
    // Each case pairs the raw events the server sends with the pieces the handler must receive.
    // The first case expects an empty piece "" too, so empty content is passed on rather than
    // skipped.
    const struct {
        const char* name;
        QList<QByteArray> events;
        QStringList pieces;
    } cases[] = {
        {"role, pieces, finish without content",
         {FakeOpenAIServer::roleEvent(), FakeOpenAIServer::contentEvent("Hel"), FakeOpenAIServer::contentEvent(""),
          FakeOpenAIServer::contentEvent("lo"), FakeOpenAIServer::finishEvent(), FakeOpenAIServer::doneEvent()},
         {"Hel", "", "lo"}},
        {"last piece in the finishing chunk",
         {FakeOpenAIServer::contentEvent("Hel"), finishing("lo"), FakeOpenAIServer::doneEvent()},
         {"Hel", "lo"}},
        {"role, content and finish in one chunk", {whole, FakeOpenAIServer::doneEvent()}, {"Hi"}},
    };
    // All cases share the fixture's server, each queuing its answer just before its own run. A
    // fresh LogCapture per case keeps the error-line count to that case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(FakeOpenAIServer::streamedAnswer(c.events));
        LogCapture log;
        const TurnRecord record = run();
        EXPECT_EQ(record.pieces, c.pieces);
        EXPECT_EQ(record.outcome, ChatTurn::Outcome::Completed);
        // A completed turn must log no completion error at all.
        EXPECT_EQ(completionErrorLines(log), 0);
    }
}

// The inactivity time-out must measure the gap since the last data, not the whole turn.
TEST_F(StreamChatTest, InactivityTimeOutDoesNotCutAnAnswerThatKeepsArriving)
{
    // 400 ms is shorter than the whole answer takes but longer than any single gap, so only a
    // time-out counted from the start of the turn would cut it.
    timeoutMs = 400;
    QStringList pieces;
    QList<QByteArray> events;
    for (int i = 0; i < 8; ++i) {
        pieces.append(QString::number(i));
        events.append(FakeOpenAIServer::contentEvent(pieces.last()));
    }
    events.append(FakeOpenAIServer::doneEvent());
    // The 150 passed to streamedAnswer spaces out the nine events. Together they outlast the 400
    // ms time-out, while no gap between two of them reaches it.
    server.enqueue(FakeOpenAIServer::streamedAnswer(events, 150));
    const TurnRecord record = run();
    EXPECT_EQ(record.outcome, ChatTurn::Outcome::Completed);
    EXPECT_EQ(record.pieces, pieces);
}

// An answer whose body comes in `encoding` ("gzip", "deflate"), already encoded.
FakeOpenAIServer::Answer encodedAnswer(int status, const QByteArray& reason, const QByteArray& contentType,
                                       const char* encoding, const QByteArray& encodedBody)
{
    // The head is built with Content-Length set to the size of the encoded body, since that is
    // what goes over the wire.
    QByteArray head = FakeOpenAIServer::head(status, reason, contentType, false, encodedBody.size());
    // indexOf("\r\n") + 2 is the start of the second line, so the Content-Encoding header lands
    // right after the status line and before the other headers.
    head.insert(head.indexOf("\r\n") + 2, QByteArray("Content-Encoding: ") + encoding + "\r\n");
    // The whole response is sent as one segment at offset 0, and the server then closes the
    // connection.
    return {{{0, head + encodedBody}}, FakeOpenAIServer::Ending::Close};
}

// Far more than a turn takes, in gzip far more than a read brings: what waits for the next turns comes
// whole and in order.
TEST_F(StreamChatTest, TenMegabyteAnswerArrivesWholePlainOrInGzip)
{
    // Each piece is 999 characters, right-justified with 'x', plus a newline, so 10,000 pieces
    // make about 10 MB of content. The number inside each piece makes it unique, so the comparison
    // also checks their order.
    QStringList pieces;
    QList<QByteArray> segments;
    QByteArray segment;
    for (int i = 0; i < 10'000; ++i) {
        pieces.append(QString::number(i).rightJustified(999, QLatin1Char('x')) + QLatin1Char('\n'));
        segment += FakeOpenAIServer::contentEvent(pieces.last());
        // A segment is cut off once it passes 60,000 bytes, so the plain case arrives as many
        // writes of a bit over 60 KB each.
        if (segment.size() > 60'000)
            segments.append(std::exchange(segment, {}));
    }
    // The last, partial segment also carries [DONE], so the stream ends only after every piece has
    // been sent.
    segments.append(segment + FakeOpenAIServer::doneEvent());
    const struct {
        const char* name;
        FakeOpenAIServer::Answer answer;
    } cases[] = {
        {"plain, in chunks of 60 KB", FakeOpenAIServer::streamedAnswer(segments)},
        {"in gzip", encodedAnswer(200, "OK", "text/event-stream", "gzip", httpEncoded(segments.join(), "gzip"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.answer);
        const TurnRecord record = run();
        EXPECT_EQ(record.outcome, ChatTurn::Outcome::Completed);
        EXPECT_EQ(record.pieces.size(), 10'000);
        // Compared with == so that a failure does not print two lists of 10,000 long strings.
        EXPECT_TRUE(record.pieces == pieces);
    }
}

// One row of the fault table. An empty error fragment matches any error, because
// QString::contains("") is true.
struct FaultCase {
    const char* name;
    // With no answer, the turn is pointed at a port where nothing listens, so the connection is
    // refused.
    std::optional<FakeOpenAIServer::Answer> answer; // none: nothing listens
    QStringList pieces;
    ChatTurn::Outcome outcome;
    QString error; // a fragment of the logged error
    // Written into the OpenAIAPIHost setting before the turn starts. The host cases use it to pass
    // a value the prompt must reject before sending anything.
    QString host = QStringLiteral("127.0.0.1");
    // Expected between "completion error " and the error in the log line. It stays empty except
    // for the 400 case, where the line also carries "HTTP status 400: ".
    QString logged = {}; // what the log line says before the error
};

// Builds an error body in the service's JSON shape. The message is inserted as it stands, without
// escaping, so it must not contain quotes or backslashes.
QByteArray jsonError(const char* message)
{
    return QByteArray(R"({"error":{"message":")") + message
        + R"(","type":"invalid_request_error","param":null,"code":null}})";
}

// A refusal with a JSON error body, sent with the given status and reason.
FakeOpenAIServer::Answer refusal(int status, const QByteArray& reason, const char* message)
{
    return FakeOpenAIServer::plainAnswer(status, reason, "application/json", jsonError(message));
}

// Sends "Hel" without the closing chunk, then an empty segment at 100. The chosen ending (reset,
// close or stall) then decides how the connection breaks.
FakeOpenAIServer::Answer cutAfterHel(FakeOpenAIServer::Ending ending)
{
    FakeOpenAIServer::Answer answer = FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::contentEvent("Hel")});
    answer.segments.removeLast(); // no closing chunk: the stream is cut
    answer.segments.append({100, QByteArray()});
    answer.ending = ending;
    return answer;
}

// Puts `event` between "Hel" and "lo". The fault cases expect only "Hel", so the turn must stop at
// the bad event and never deliver "lo".
FakeOpenAIServer::Answer helThen(const QByteArray& event)
{
    return FakeOpenAIServer::streamedAnswer(
        {FakeOpenAIServer::contentEvent("Hel"), event, FakeOpenAIServer::contentEvent("lo")});
}

// Like refusal(), but the JSON body is compressed with `encoding` and labelled with
// Content-Encoding.
FakeOpenAIServer::Answer encodedRefusal(int status, const QByteArray& reason, const char* encoding, const char* message)
{
    return encodedAnswer(status, reason, "application/json", encoding, httpEncoded(jsonError(message), encoding));
}

// "Hel", then the segments, then nothing more on a connection the service keeps open.
FakeOpenAIServer::Answer helThenStall(const QList<QByteArray>& segments)
{
    // The segments follow "Hel" in the same stream.
    FakeOpenAIServer::Answer answer = FakeOpenAIServer::streamedAnswer(
        QList<QByteArray>{FakeOpenAIServer::contentEvent("Hel")} + segments);
    // Dropping the closing chunk leaves the stream open, so only the reader's own checks or the
    // time-out can end the turn.
    answer.segments.removeLast(); // no closing chunk
    answer.ending = FakeOpenAIServer::Ending::Stall;
    return answer;
}

// Each case gets its own FakeOpenAIServer, so no answer a case left unused can leak into the next.
// Each also gets its own LogCapture, so exactly one line per failed turn is counted.
TEST_F(StreamChatTest, EveryFaultEndsTheTurnOnceWithOneLogLineAndTheRightOutcome)
{
    using Ending = FakeOpenAIServer::Ending;
    using Outcome = ChatTurn::Outcome;
    // 0xC3 opens a two-byte UTF-8 sequence, and '(' is not a continuation byte, so the chunk's
    // content is not valid UTF-8.
    const QByteArray invalidUtf8 = "data: {\"choices\":[{\"delta\":{\"content\":\"\xC3(\"}}]}\n\n";
    // Failing cases must keep the pieces delivered before the fault. The HTML 502 body contains
    // "data: [DONE]", which must not be read as a stream end. A finish_reason of "stop" without
    // [DONE] completes, while a missing finish reason fails. The host cases (" ", "#", "?", a
    // scheme) fail on the setting itself.
    const QList<FaultCase> cases = {
        {"connection refused", std::nullopt, {}, Outcome::Failed, "refused"},
        {"reset mid-stream", cutAfterHel(Ending::Reset), {"Hel"}, Outcome::Failed, ""},
        {"closed mid-stream", cutAfterHel(Ending::Close), {"Hel"}, Outcome::Failed, ""},
        {"stall longer than the time-out",
         cutAfterHel(Ending::Stall),
         {"Hel"},
         Outcome::Failed,
         "The request timed out: nothing came from 127.0.0.1 for 0.5 s."},
        {"401 with a JSON body",
         refusal(401, "Unauthorized", "Incorrect API key provided: sk-test."),
         {},
         Outcome::Failed,
         "The service did not accept the API key (HTTP status 401 Unauthorized). Check \"OpenAIAPIKey\" in the "
         "settings file "},
        {"403 with a JSON body",
         refusal(403, "Forbidden", "Country not supported."),
         {},
         Outcome::Failed,
         "did not accept the API key (HTTP status 403 Forbidden)"},
        {"429 with a JSON body",
         refusal(429, "Too Many Requests", "Rate limit reached for gpt-4o."),
         {},
         Outcome::Failed,
         "The service is limiting requests (HTTP status 429 Too Many Requests). Wait a moment and try again. The "
         "service says: Rate limit reached for gpt-4o."},
        {"500 with a JSON body",
         refusal(500, "Internal Server Error", "The server had an error."),
         {},
         Outcome::Failed,
         "The service had a fault (HTTP status 500 Internal Server Error). Try again later. The service says: The "
         "server had an error."},
        {"400 with a JSON body",
         refusal(400, "Bad Request", "Unknown model."),
         {},
         Outcome::Failed,
         "Unknown model.",
         QStringLiteral("127.0.0.1"),
         QStringLiteral("HTTP status 400: ")},
        {"HTML 502 from a proxy",
         FakeOpenAIServer::plainAnswer(502, "Bad Gateway", "text/html",
                                       "<html><body><h1>502 Bad Gateway</h1>data: [DONE]\n\n</body></html>"),
         {},
         Outcome::Failed,
         "HTTP status 502 Bad Gateway"},
        {"invalid UTF-8 in a chunk", helThen(invalidUtf8), {"Hel"}, Outcome::Failed, "invalid UTF8 string"},
        {"error object inside the stream",
         helThen("data: " + jsonError("Overloaded.") + "\n\n"),
         {"Hel"},
         Outcome::Failed,
         "Overloaded."},
        {"host that is no address",
         FakeOpenAIServer::chatAnswer({"unreached"}),
         {},
         Outcome::Failed,
         "The setting \"OpenAIAPIHost\" (in ",
         QStringLiteral(" ")},
        {"stream without [DONE]",
         FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::contentEvent("Hel"), FakeOpenAIServer::finishEvent()}),
         {"Hel"},
         Outcome::Completed,
         ""},
        {"stream without [DONE] and without a finish reason",
         FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::contentEvent("Hel")}),
         {"Hel"},
         Outcome::Failed,
         "The connection closed before the answer was complete."},
        {"stream cut inside an event",
         FakeOpenAIServer::streamedAnswer(
             {FakeOpenAIServer::contentEvent("Hel"), FakeOpenAIServer::contentEvent("lo").first(25)}),
         {"Hel"},
         Outcome::Failed,
         "The connection closed before the answer was complete."},
        {"a whole answer instead of a stream",
         FakeOpenAIServer::plainAnswer(200, "OK", "application/json",
                                       R"({"choices":[{"message":{"role":"assistant","content":"Hi"}}]})"),
         {},
         Outcome::Failed,
         "The service did not stream its answer: it sent application/json."},
        {"an error object with status 200",
         FakeOpenAIServer::plainAnswer(200, "OK", "application/json; charset=utf-8", jsonError("Model is loading.")),
         {},
         Outcome::Failed,
         "The service did not stream its answer: it sent application/json. The service says: Model is loading."},
        {"cut at the length limit",
         FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::contentEvent("Hel"),
                                           FakeOpenAIServer::finishEvent("length"), FakeOpenAIServer::doneEvent()}),
         {"Hel"},
         Outcome::Failed,
         "The service cut the answer off at its length limit."},
        {"a line that never ends, on a connection left open",
         helThenStall({"data: " + QByteArray(ServerSentEventParser::longestEvent, 'x')}),
         {"Hel"},
         Outcome::Failed,
         ChatStreamReader::eventTooLongMessage()},
        {"cut by the content filter",
         FakeOpenAIServer::streamedAnswer(
             {FakeOpenAIServer::contentEvent("Hel"), FakeOpenAIServer::finishEvent("content_filter")}),
         {"Hel"},
         Outcome::Failed,
         "The service's content filter cut the answer off."},
        {"401 in gzip, asked for or not",
         encodedRefusal(401, "Unauthorized", "gzip", "Incorrect API key provided: sk-test."),
         {},
         Outcome::Failed,
         "(HTTP status 401 Unauthorized). Check \"OpenAIAPIKey\" in the settings file "},
        {"429 in deflate",
         encodedRefusal(429, "Too Many Requests", "deflate", "Rate limit reached for gpt-4o."),
         {},
         Outcome::Failed,
         "The service says: Rate limit reached for gpt-4o."},
        {"a stream in gzip",
         encodedAnswer(200, "OK", "text/event-stream", "gzip",
                       httpEncoded(FakeOpenAIServer::contentEvent("Hel") + FakeOpenAIServer::contentEvent("lo")
                                       + FakeOpenAIServer::doneEvent(),
                                   "gzip")),
         {"Hel", "lo"},
         Outcome::Completed,
         ""},
        {"a refusal of 8 MiB in gzip: its first MiB is kept",
         encodedAnswer(500, "Internal Server Error", "text/html", "gzip", gzippedZeros(8 << 20)),
         {},
         Outcome::Failed,
         "The service had a fault (HTTP status 500 Internal Server Error). Try again later."},
        {"100 MiB of zeros in gzip: one line without end, cut by the line's cap as it is decoded",
         encodedAnswer(200, "OK", "text/event-stream", "gzip", gzippedZeros(100 << 20)),
         {},
         Outcome::Failed,
         ChatStreamReader::eventTooLongMessage()},
        {"gzip in gzip, a millionfold as decoded",
         encodedAnswer(200, "OK", "text/event-stream", "gzip, gzip", httpEncoded(gzippedZeros(64 << 20), "gzip")),
         {},
         Outcome::Failed,
         "The answer of 127.0.0.1 came encoded as \"gzip, gzip\"; only gzip or deflate, once, is read."},
        {"an encoding other than gzip and deflate",
         encodedAnswer(200, "OK", "text/event-stream", "zstd", "(\xb5/\xfd"),
         {},
         Outcome::Failed,
         "The answer of 127.0.0.1 came encoded as \"zstd\"; only gzip or deflate, once, is read."},
        {"a head larger than 64 KiB",
         FakeOpenAIServer::Answer{{{0, "HTTP/1.1 200 OK\r\nX-Padding: " + QByteArray(70'000, 'a') + "\r\n\r\n"}},
                                  FakeOpenAIServer::Ending::Close},
         {},
         Outcome::Failed,
         "The answer of 127.0.0.1 began with a head larger than 64 KiB; it was not read."},
        {"a host with a fragment",
         FakeOpenAIServer::chatAnswer({"unreached"}),
         {},
         Outcome::Failed,
         "The setting \"OpenAIAPIHost\" (in ",
         QStringLiteral("127.0.0.1#")},
        {"a host with a query",
         FakeOpenAIServer::chatAnswer({"unreached"}),
         {},
         Outcome::Failed,
         "The setting \"OpenAIAPIHost\" (in ",
         QStringLiteral("127.0.0.1?")},
        {"a host with a scheme",
         FakeOpenAIServer::chatAnswer({"unreached"}),
         {},
         Outcome::Failed,
         "The setting \"OpenAIAPIHost\" (in ",
         QStringLiteral("http://localhost:11434/v1")},
    };

    // 500 ms is what the stall case's message reports as "0.5 s". It is short enough that stalled
    // cases end quickly.
    timeoutMs = 500;
    for (const FaultCase& fault : cases) {
        SCOPED_TRACE(fault.name);
        FakeOpenAIServer faultServer;
        if (fault.answer)
            faultServer.enqueue(*fault.answer);
        // The host setting is changed for each case. environment() is read after it, so the
        // environment copy reflects this case's host.
        settings.set(Keys::OpenAIAPIHost, fault.host);
        ServiceEnvironment faultEnvironment = environment();
        // Without an answer the turn gets a port where nothing listens, which gives the
        // "connection refused" case.
        faultEnvironment.port = fault.answer ? faultServer.port() : FakeOpenAIServer::refusingPort();

        LogCapture log;
        TurnRecord record;
        const OpenAIPrompt prompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), faultEnvironment);
        streamInto(record, prompt, QStringLiteral("abc"));
        // An ASSERT here stops the test rather than checking the next cases against a turn that
        // never ended.
        ASSERT_TRUE(QTest::qWaitFor([&] { return record.outcome.has_value(); }, 10000)) << "no end";
        EXPECT_EQ(record.outcome, fault.outcome);
        EXPECT_EQ(record.pieces, fault.pieces);
        EXPECT_TRUE(record.error.contains(fault.error)) << record.error.toStdString();
        // A failed turn must log exactly one completion error line, and a completed one none. This
        // also catches a fault reported twice.
        const int expectedLines = fault.outcome == Outcome::Failed ? 1 : 0;
        EXPECT_EQ(completionErrorLines(log), expectedLines) << log.lines().join('\n').toStdString();
        if (expectedLines == 1) {
            // A refusal's log line puts the status beside the service's words.
            EXPECT_TRUE(log.contains(QStringLiteral("completion error ") + fault.logged + record.error))
                << log.lines().join('\n').toStdString();
        }
    }
}

// The program adds "/v1" itself: a host setting ending in it posts to "/v1/v1/…", which a service does
// not know.
TEST_F(StreamChatTest, NotFoundSaysTheProgramAddsV1ItselfWhenTheHostSettingEndsInIt)
{
    // %1 is the settings file path and %2 is the path of the host setting up to and including
    // "/v1", as the message quotes it.
    const QString note = QStringLiteral(". The setting \"OpenAIAPIHost\" (in %1) ends in \"/v1\", which the "
                                        "program adds itself: the request went to \"%2/v1/…\". Leave \"/v1\" out "
                                        "of the setting.");
    // Each case gives the path put after host and port, the status the server answers with, the
    // exact error expected and the path the server must have seen.
    const struct {
        const char* name;
        const char* path; // after the host
        int status;
        QString error;
        QByteArray requested;
    } cases[] = {
        {"/v1", "/v1", 404, "HTTP status 404 Not Found" + note.arg(settings.filePath(), "/v1"),
         "/v1/v1/chat/completions"},
        {"/v1/", "/v1/", 404, "HTTP status 404 Not Found" + note.arg(settings.filePath(), "/v1"),
         "/v1//v1/chat/completions"},
        {"a prefix ending in /v1", "/openai/v1", 404,
         "HTTP status 404 Not Found" + note.arg(settings.filePath(), "/openai/v1"), "/openai/v1/v1/chat/completions"},
        {"another prefix", "/openai", 404, "HTTP status 404 Not Found", "/openai/v1/chat/completions"},
        {"a prefix ending in v1", "/apiv1", 404, "HTTP status 404 Not Found", "/apiv1/v1/chat/completions"},
        {"/v1, refused for another reason", "/v1", 400, "HTTP status 400 Bad Request", "/v1/v1/chat/completions"},
    };
    // The port goes in the setting, before the path: the environment's would follow the path.
    ServiceEnvironment defaultPort = environment();
    // Set to 80 so the environment adds no port of its own after the path. The real port comes
    // from the setting.
    defaultPort.port = 80;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.set(Keys::OpenAIAPIHost,
                     QStringLiteral("127.0.0.1:%1%2").arg(server.port()).arg(QString::fromLatin1(c.path)));
        server.enqueue(FakeOpenAIServer::plainAnswer(c.status, c.status == 404 ? "Not Found" : "Bad Request",
                                                     "text/html", "<h1>Nothing here</h1>"));
        TurnRecord record;
        streamInto(record, OpenAIPrompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), defaultPort),
                   QStringLiteral("abc"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return record.outcome.has_value(); }, 10000)) << "no end";
        EXPECT_EQ(record.error, c.error);
        // Checks that the path the server actually saw has the program's "/v1" appended after the
        // setting's path.
        EXPECT_EQ(server.requests().last().path, c.requested);
    }
}

// Past the limit nothing more is read: the turn ends at once, long before its time-out, and lets the
// connection go.
TEST_F(StreamChatTest, AnEventLongerThanTheLimitEndsTheTurnAtOnceAndClosesTheConnection)
{
    // Far longer than the test's 10 s bound, so a turn ending within that bound must have been
    // ended by the length cap, not by the time-out.
    timeoutMs = 20'000;
    // 40 chunks of 64 KiB after "data: " give 2,621,440 bytes with no line end. The stall keeps
    // the connection open afterwards, so only the cap can end the line.
    QList<QByteArray> line{"data: "};
    for (int i = 0; i < 40; ++i)
        line.append(QByteArray(64 * 1024, 'x')); // more than twice the limit, as 64 KB chunks
    server.enqueue(helThenStall(line));
    QElapsedTimer clock;
    clock.start();
    const TurnRecord record = run();
    // Measured across the whole run(), so it includes the connection, the "Hel" piece and the
    // reading up to the cap.
    EXPECT_LT(clock.elapsed(), 10'000);
    EXPECT_EQ(record.outcome, ChatTurn::Outcome::Failed);
    EXPECT_EQ(record.error, ChatStreamReader::eventTooLongMessage());
    EXPECT_EQ(record.pieces, QStringList{"Hel"});
    // After the turn fails, the client must drop the connection itself, because the server never
    // closes it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000)) << "the connection stayed open";
}

// Cancelling from inside the piece handler must stop the delivery of pieces already parsed from
// the same read.
TEST_F(StreamChatTest, NoPieceArrivesAfterCancellationEvenFromTheSameRead)
{
    // All three pieces arrive in one read; the handler cancels at the first.
    server.enqueue(
        FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::contentEvent("a") + FakeOpenAIServer::contentEvent("b")
                                              + FakeOpenAIServer::contentEvent("c"),
                                          FakeOpenAIServer::contentEvent("d")},
                                         200));
    LogCapture log;
    TurnRecord record;
    QPointer<ChatTurn> turn;
    const OpenAIPrompt prompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), environment());
    // The handler reads `turn`. This relies on no piece being delivered before streamChat returns
    // and the pointer is set.
    turn = prompt.streamChat(QStringLiteral("abc"), [&](const QString& piece) {
        record.pieces.append(piece);
        turn->cancel();
    });
    // Connected directly instead of through streamInto, because this handler has to cancel the
    // turn.
    QObject::connect(turn, &ChatTurn::ended,
                     [&record](ChatTurn::Outcome outcome, const QString&) { record.outcome = outcome; });

    ASSERT_TRUE(QTest::qWaitFor([&] { return record.outcome.has_value(); }, 5000));
    EXPECT_EQ(record.outcome, ChatTurn::Outcome::Cancelled);
    // Cancelling must also close the connection. The 200 spacing holds "d" back, so the connection
    // is still open when the cancel happens.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1 && server.openConnections() == 0; }, 5000))
        << "the connection stayed open";
    // The turn deletes itself after it ends. The QPointer turning null proves that it was
    // released.
    EXPECT_TRUE(QTest::qWaitFor([&] { return turn.isNull(); }, 5000)) << "the turn was not released";
    // "b" and "c" arrived in the same read as "a" but must not reach the handler after the cancel.
    EXPECT_EQ(record.pieces, QStringList{"a"});
    EXPECT_EQ(completionErrorLines(log), 0);
}

TEST_F(StreamChatTest, TurnOwnedByAnObjectEndsQuietlyWithIt)
{
    // The stall keeps the connection open after "Hel", so the turn is still running when its owner
    // goes away.
    FakeOpenAIServer::Answer answer = cutAfterHel(FakeOpenAIServer::Ending::Stall);
    server.enqueue(answer);
    TurnRecord record;
    auto owner = std::make_unique<QObject>();
    // Reparenting hands the turn's lifetime to `owner`. Destroying `owner` then destroys the turn.
    start(record)->setParent(owner.get());
    // Waits for "Hel", so the turn is surely mid-stream when its owner is destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return record.pieces.size() == 1; }, 5000));
    owner.reset();
    // Destroying the turn must close its connection. It must also never emit ended, so the outcome
    // stays unset.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
    EXPECT_FALSE(record.outcome.has_value());
}

} // namespace
