/*
 * Drives startChat, continueChat and OpenAIService against the fake service and checks three
 * results: the report lines the fixture's recorder writes, the requests the server received, and
 * the messages left in the prompt's query. Each test enqueues scripted answers in the order the
 * conversation asks for them. A round's waiting report and its answer share an index, and its tool
 * results take the next index, or the same one when the round has no text. Reports accumulate in
 * the fixture through a test, so table-driven tests compare only the lines added since their case
 * began.
 */
#include "chat/ChatRounds.h"
#include "ChatFixture.h"
#include "ai/AnswerLimit.h"
#include "chat/OpenAIService.h"
#include "support/LogCapture.h"

#include <QTest>
#include <QtConcurrent>

namespace {

// Runs each conversation on the task pool, as the chat service does, so tests can check through
// reportedOnGuiThread that no report came from the GUI thread.
class ChatRoundsTest : public ChatFixture {
protected:
    // Runs `operation` on the task pool, as the chat service does, and waits for its end.
    void runOffGuiThread(const std::function<void()>& operation)
    {
        QFuture<void> done = QtConcurrent::run(operation);
        // qWaitFor keeps processing events on the test thread while it waits, for up to 30
        // seconds; a failed ASSERT returns from this helper only, so the calling test goes on with
        // whatever was reported.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 30000)) << "the conversation never ended";
    }

    // The default context gives the selection text abc and the bundle id that the templates fill
    // in.
    void start(OpenAIPrompt& value, const ChatContext& context = {"abc", "", "org.example.Editor"})
    {
        // value is changed in place: the conversation's messages gather in value.query, which
        // tests read afterwards.
        runOffGuiThread([&] { startChat(value, context, recorder()); });
    }

    void carryOn(OpenAIPrompt& value, int index, const QString& text)
    {
        // index is the last message already shown; the continuation's reports start at the next
        // one.
        runOffGuiThread([&] { continueChat(value, index, text, recorder()); });
    }
};

TEST_F(ChatRoundsTest, TextAnswerIsOneRoundReportedAtTheFirstIndex)
{
    server.enqueue(FakeOpenAIServer::chatAnswer({"Hel", "lo"}));
    // Both the double-brace form, with or without inner spaces, and the single-brace form are
    // filled, so the request content comes out as From org.example.Editor: abc abc.
    OpenAIPrompt value = prompt("From {{selected.bundleID}}: {selected.text} {{ selected.text }}");
    start(value);

    // Each answer piece is reported at one index, the first as new and the rest as add, and an
    // empty finished report closes the round.
    EXPECT_EQ(reports(),
              (QStringList{"0 system initial new [Waiting]", "0 assistant updating new [Hel]",
                           "0 assistant updating add [lo]", "0 assistant finished add []"}));
    EXPECT_FALSE(reportedOnGuiThread);
    ASSERT_EQ(server.requests().size(), 1);
    const QJsonObject request = server.requests().first().json();
    expectJsonPost(server.requests().first(), "/v1/chat/completions");
    EXPECT_TRUE(request["stream"].toBool());
    EXPECT_FALSE(request.contains("tools"));
    EXPECT_EQ(sentMessages(0),
              (QJsonArray{QJsonObject{{"role", "user"}, {"content", "From org.example.Editor: abc abc"}}}));
    // The query holds the instructions, the user message and the joined answer Hello.
    ASSERT_EQ(value.query.messages.size(), 3);
    EXPECT_EQ(value.query.messages[2].role, "assistant");
    EXPECT_EQ(value.query.messages[2].content, "Hello");
}

// Some services send the answer's last piece in the chunk that finishes it.
TEST_F(ChatRoundsTest, TextOfTheFinishingChunkIsPartOfTheAnswer)
{
    server.enqueue(
        FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::roleEvent(), FakeOpenAIServer::contentEvent("Hel"),
                                          chunk({{"content", "lo"}}, "stop"), FakeOpenAIServer::doneEvent()}));
    OpenAIPrompt value = prompt("{selected.text}");
    start(value);

    EXPECT_EQ(reports(),
              (QStringList{"0 system initial new [Waiting]", "0 assistant updating new [Hel]",
                           "0 assistant updating add [lo]", "0 assistant finished add []"}));
    EXPECT_EQ(value.query.messages.last().content, "Hello");
}

TEST_F(ChatRoundsTest, ContinuingReportsAfterTheUsersMessageAndSendsItUnchanged)
{
    server.enqueue(FakeOpenAIServer::chatAnswer({"Sure"}));
    OpenAIPrompt value = prompt("Template {selected.text}");
    // Continuing after index 4 reports from 5, and the user's text is sent as typed, with no
    // template filled.
    carryOn(value, 4, "{{not a template}} {selected.text}");
    EXPECT_EQ(reports(),
              (QStringList{"5 system initial new [Waiting]", "5 assistant updating new [Sure]",
                           "5 assistant finished add []"}));
    EXPECT_EQ(sentMessages(0),
              (QJsonArray{QJsonObject{{"role", "user"}, {"content", "{{not a template}} {selected.text}"}}}));
}

TEST_F(ChatRoundsTest, ToolCallsSplitOverPiecesRunByIndexWithTheirArgumentsJoined)
{
    // Each script prints its tool name and its shell arguments, so the result shows the command
    // line the tool received.
    const QList<FunctionDefinition> tools{plugin("shout", R"(printf 'shout:%s' "$1")"),
                                          plugin("count", R"(printf 'count:%s:%s' "$1" "$2")")};
    // The pieces arrive out of order, with index 1 opening before index 0. Arguments join per
    // index, so index 0 becomes {"text":"hi"} and index 1 becomes {"text":"abc"}, and the calls
    // run by index, shout first.
    server.enqueue(
        toolRound({callOpening(1, "call_b", "count", "{\"te"), callOpening(0, "call_a", "shout", ""),
                   callArguments(0, "{\"text\":"), callArguments(1, "xt\":\"abc\"}"), callArguments(0, "\"hi\"}")}));
    server.enqueue(FakeOpenAIServer::chatAnswer({"Done"}));
    OpenAIPrompt value = prompt("{selected.text}", tools);
    // A word appended to count's command comes before the call's arguments on the script's command
    // line, as the count:fixed: result shows.
    value.tools->last().command->append("fixed");
    start(value);

    // This round has no text, so its tool calls report at its own index 0, each with a new
    // updating line and a new finished line, and the next round moves on to 1.
    EXPECT_EQ(reports(),
              (QStringList{
                  "0 system initial new [Waiting]",
                  "0 tool updating new [Calling shout…]",
                  R"(0 tool finished new [shout:{"text":"hi"}])",
                  "0 tool updating new [Calling count…]",
                  R"(0 tool finished new [count:fixed:{"text":"abc"}])",
                  "1 system initial new [Waiting]",
                  "1 assistant updating new [Done]",
                  "1 assistant finished add []",
              }));
    ASSERT_EQ(server.requests().size(), 2);
    QStringList offered;
    for (const QJsonValue tool : server.requests().first().json()["tools"].toArray())
        offered.append(tool["function"]["name"].toString());
    // The image tool Dall-E-3 is offered ahead of the plug-ins.
    EXPECT_EQ(offered, (QStringList{"Dall-E-3", "shout", "count"}));
    // The follow-up request repeats the assistant's calls with their joined arguments and empty
    // content, then one tool message per call, in index order.
    const QJsonArray expected{
        QJsonObject{{"role", "user"}, {"content", "abc"}},
        QJsonObject{
            {"role", "assistant"},
            {"content", ""},
            {"tool_calls",
             QJsonArray{
                 QJsonObject{{"id", "call_a"},
                             {"type", "function"},
                             {"function", QJsonObject{{"name", "shout"}, {"arguments", R"({"text":"hi"})"}}}},
                 QJsonObject{{"id", "call_b"},
                             {"type", "function"},
                             {"function", QJsonObject{{"name", "count"}, {"arguments", R"({"text":"abc"})"}}}}}}},
        QJsonObject{{"role", "tool"}, {"content", R"(shout:{"text":"hi"})"}, {"tool_call_id", "call_a"}},
        QJsonObject{{"role", "tool"}, {"content", R"(count:fixed:{"text":"abc"})"}, {"tool_call_id", "call_b"}}};
    EXPECT_EQ(sentMessages(1), expected);
    // Instructions, user, the assistant's calls, two tool results and the final answer Done.
    EXPECT_EQ(value.query.messages.size(), 6);
}

TEST_F(ChatRoundsTest, PluginToolResultsShownHiddenTemplatedEmptyOrMissing)
{
    // The option lang reaches the script as SELECTED_OPTIONS_LANG, so this tool's result is fr.
    FunctionDefinition hidden = plugin("hidden", R"(printf '%s' "$SELECTED_OPTIONS_LANG")");
    // A hidden result is reported as Called hidden but is still sent to the service.
    hidden.showResult = false;
    FunctionDefinition templated = plugin("templated", "printf 'looked up'");
    templated.showResult = false;
    // With a template and a hidden result, the updating line shows the rendered template and the
    // finished line adds nothing.
    templated.template_ = "Looking up {{word}}";
    FunctionDefinition broken = plugin("broken", R"(printf '\377')");
    FunctionDefinition noCommand = plugin("nocommand", "");
    // With its command reset, this tool has nothing to run.
    noCommand.command.reset();
    const QList<FunctionDefinition> tools{plugin("quiet", ""), hidden, templated, broken, noCommand};
    server.enqueue(
        toolRound({callOpening(0, "c0", "quiet", "{}"), callOpening(1, "c1", "hidden", "{}"),
                   callOpening(2, "c2", "templated", R"({"word":"moth"})"), callOpening(3, "c3", "broken", "{}"),
                   callOpening(4, "c4", "nocommand", "{}"), callOpening(5, "c5", "unknown", "{}")}));
    server.enqueue(FakeOpenAIServer::chatAnswer({"Ok"}));
    OpenAIPrompt value = prompt("{selected.text}", tools);
    value.options = {{"lang", "fr"}};
    // Installed for the rest of the test, the translation turns the Waiting key into Waiting…,
    // which is why these lines differ from the other tests.
    StringTable table;
    start(value);

    // broken, nocommand and unknown, a name no tool has, are announced but get no finished line.
    EXPECT_EQ(reports(),
              (QStringList{
                  "0 system initial new [Waiting…]",
                  "0 tool updating new [Calling quiet…]",
                  "0 tool finished new []",
                  "0 tool updating new [Calling hidden…]",
                  "0 tool finished new [Called hidden]",
                  "0 tool updating new [Looking up moth]",
                  "0 tool finished add []",
                  "0 tool updating new [Calling broken…]",
                  "0 tool updating new [Calling nocommand…]",
                  "0 tool updating new [Calling unknown…]",
                  "1 system initial new [Waiting…]",
                  "1 assistant updating new [Ok]",
                  "1 assistant finished add []",
              }));
    ASSERT_EQ(server.requests().size(), 2);
    const QJsonArray sent = sentMessages(1);
    // The user message, the assistant message with all six calls, and results only for the three
    // tools that finished; the other three calls get no tool message.
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(sent[1]["tool_calls"].toArray().size(), 6);
    EXPECT_EQ(sent[2], (QJsonObject{{"role", "tool"}, {"content", ""}, {"tool_call_id", "c0"}}));
    EXPECT_EQ(sent[3], (QJsonObject{{"role", "tool"}, {"content", "fr"}, {"tool_call_id", "c1"}}));
    EXPECT_EQ(sent[4], (QJsonObject{{"role", "tool"}, {"content", "looked up"}, {"tool_call_id", "c2"}}));
}

TEST_F(ChatRoundsTest, ImageToolIsAnsweredByTheImageEndpointBeforeAnyPluginOfThatName)
{
    FunctionDefinition impostor = plugin("Dall-E-3", "");
    // A plug-in with the image tool's name whose command cannot start; the image endpoint answers
    // the call and the conversation ends without an error from this command.
    impostor.command = QStringList{"no-such-command"};
    // The round has text and a call, so after continuing from 2 the answer stands at 3, the tool
    // at 4 and the next round at 5.
    server.enqueue(FakeOpenAIServer::streamedAnswer(
        {FakeOpenAIServer::roleEvent(), FakeOpenAIServer::contentEvent("Drawing"),
         callOpening(0, "img", "Dall-E-3", R"({"prompt":"a moth",)"), callArguments(0, R"("style":"ink"})"),
         chunk(QJsonObject(), "tool_calls"), FakeOpenAIServer::doneEvent()}));
    // The image endpoint's reply, which serves as the second request's answer.
    server.enqueue(FakeOpenAIServer::plainAnswer(
        200, "OK", "application/json",
        R"({"created":1,"data":[{"url":"https://img.example/moth.png","revised_prompt":"x"}]})"));
    server.enqueue(FakeOpenAIServer::chatAnswer({"Here"}));
    OpenAIPrompt value = prompt("{selected.text}", QList<FunctionDefinition>{impostor});
    carryOn(value, 2, "draw a moth");

    // The report shows the picture as a linked image, while the tool message sent back holds only
    // the bare URL.
    const QString picture = "[![this is picture](https://img.example/moth.png)](https://img.example/moth.png)";
    EXPECT_EQ(reports(),
              (QStringList{
                  "3 system initial new [Waiting]",
                  "3 assistant updating new [Drawing]",
                  "3 assistant finished add []",
                  "4 tool updating new [Calling Dall-E-3…]",
                  "4 tool finished new [" + picture + "]",
                  "5 system initial new [Waiting]",
                  "5 assistant updating new [Here]",
                  "5 assistant finished add []",
              }));
    ASSERT_EQ(server.requests().size(), 3);
    const FakeOpenAIServer::Request image = server.requests().at(1);
    expectJsonPost(image, "/v1/images/generations");
    // Only the prompt and the model are sent; the style argument is dropped.
    EXPECT_EQ(image.json(), (QJsonObject{{"prompt", "a moth"}, {"model", "dall-e-3"}}));
    const QJsonArray sent = sentMessages(2);
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[1]["content"].toString(), "Drawing");
    EXPECT_EQ(sent[1]["tool_calls"][0]["function"]["arguments"].toString(), R"({"prompt":"a moth","style":"ink"})");
    EXPECT_EQ(sent[2],
              (QJsonObject{{"role", "tool"}, {"content", "https://img.example/moth.png"}, {"tool_call_id", "img"}}));
    EXPECT_EQ(value.query.messages.last().content, "Here");
}

// Like comparing the lists, but an expected line ending in "*]" only has to start like it: the
// network layer words its own errors.
void expectReports(const QStringList& got, const QStringList& expected)
{
    // Only positions present in both lists are matched, so a different count still fails the final
    // comparison. For example, an expected 1 system failure new [The answer is incomplete: *]
    // accepts any line that starts with the text before the asterisk.
    QStringList matched = got;
    for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i) {
        if (expected[i].endsWith("*]") && got[i].startsWith(expected[i].chopped(2)))
            matched[i] = expected[i];
    }
    EXPECT_EQ(matched, expected);
}

QByteArray jsonError(const char* message)
{
    // The message goes into the JSON text as it is, so it must hold no quote or backslash.
    return QByteArray(R"({"error":{"message":")") + message + R"(","type":"server_error"}})";
}

TEST_F(ChatRoundsTest, FailureEndsTheConversationWithOneReportAfterTheLatestMessage)
{
    struct Case {
        const char* name;
        QList<FakeOpenAIServer::Answer> answers;
        QStringList reports;
        int messagesAfter; // in the query, instructions included
    };
    // Each failure ends the conversation with one failure report: at 0 when the first request is
    // refused, at 1 after an announced tool call. messagesAfter is 2 when only the instructions
    // and user message stand, and 3 when the assistant's call message was kept.
    const QList<Case> cases = {
        {"refused before the first piece",
         {FakeOpenAIServer::plainAnswer(500, "Internal Server Error", "application/json", jsonError("boom"))},
         {"0 system initial new [Waiting…]",
          "0 system failure new [Error: The service had a fault (HTTP status 500 Internal Server Error). Try again "
          "later. The service says: boom]"},
         2},
        {"image prompt unreadable",
         {toolRound({callOpening(0, "img", "Dall-E-3", R"({"size":"big"})")})},
         {"0 system initial new [Waiting…]", "0 tool updating new [Calling Dall-E-3…]",
          "1 system failure new [Error: Unreadable image tool arguments: no \"prompt\" text]"},
         3},
        {"image request refused",
         {toolRound({callOpening(0, "img", "Dall-E-3", R"({"prompt":"x"})")}),
          FakeOpenAIServer::plainAnswer(400, "Bad Request", "application/json", jsonError("unsafe prompt"))},
         {"0 system initial new [Waiting…]", "0 tool updating new [Calling Dall-E-3…]",
          "1 system failure new [Error: unsafe prompt]"},
         3},
        {"plug-in command that cannot start",
         {toolRound({callOpening(0, "c", "missing", "{}")})},
         {"0 system initial new [Waiting…]", "0 tool updating new [Calling missing…]",
          "1 system failure new [Error: The command \"no-such-command\" was not found.]"},
         3},
    };
    // The plug-in named missing has a command that does not exist, so starting it fails.
    FunctionDefinition missing = plugin("missing", "");
    missing.command = QStringList{"no-such-command"};
    StringTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own server, pointed to by the prompt's port, so no answer left over
        // from another case is taken.
        FakeOpenAIServer failing;
        for (const FakeOpenAIServer::Answer& answer : c.answers)
            failing.enqueue(answer);
        OpenAIPrompt value = prompt("{selected.text}", QList<FunctionDefinition>{missing}, failing.port());
        const ChatContext context{"abc", "", ""};
        // Reports accumulate in the fixture across cases, so only the lines added by this case are
        // compared.
        const int before = reports().size();
        start(value, context);
        expectReports(reports().mid(before), c.reports);
        EXPECT_EQ(value.query.messages.size(), c.messagesAfter);
        // No request follows the failure: the server got exactly as many requests as it had
        // answers.
        EXPECT_EQ(failing.requests().size(), c.answers.size());
    }
}

TEST_F(ChatRoundsTest, AnswerCutShortIsKeptMarkedAndSentWhenTheUserCarriesOn)
{
    struct Case {
        const char* name;
        FakeOpenAIServer::Answer answer;
        QString reason;
    };
    // Every case streams the same Hel and lo pieces and differs only in how the stream ends.
    const auto answerEndingWith = [](const QList<QByteArray>& ending) {
        return FakeOpenAIServer::streamedAnswer(QList<QByteArray>{FakeOpenAIServer::roleEvent(),
                                                                  FakeOpenAIServer::contentEvent("Hel"),
                                                                  FakeOpenAIServer::contentEvent("lo")}
                                                + ending);
    };
    FakeOpenAIServer::Answer reset = answerEndingWith({});
    // Dropping the last segment leaves the answer without its closing chunk, and the Reset ending
    // replaces a normal close.
    reset.segments.removeLast(); // no closing chunk
    reset.segments.append({50, QByteArray()});
    reset.ending = FakeOpenAIServer::Ending::Reset;
    // The reset case's reason is *, since the network layer words that error itself.
    const QList<Case> cases = {
        {"length", answerEndingWith({FakeOpenAIServer::finishEvent("length"), FakeOpenAIServer::doneEvent()}),
         "The service cut the answer off at its length limit."},
        {"content filter",
         answerEndingWith({FakeOpenAIServer::finishEvent("content_filter"), FakeOpenAIServer::doneEvent()}),
         "The service's content filter cut the answer off."},
        {"closed without [DONE] or a finish", answerEndingWith({}),
         "The connection closed before the answer was complete."},
        {"connection reset", reset, "*"},
        // The call's arguments are cut too: the tool is not run, and the call is not kept.
        {"length while a call arrives",
         answerEndingWith({callOpening(0, "c", "echo", R"({"te)"), FakeOpenAIServer::finishEvent("length"),
                           FakeOpenAIServer::doneEvent()}),
         "The service cut the answer off at its length limit."},
    };
    const FunctionDefinition echo = plugin("echo", "printf 'ran'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpenAIServer service;
        service.enqueue(c.answer);
        service.enqueue(FakeOpenAIServer::chatAnswer({"More"}));
        OpenAIPrompt value = prompt("{selected.text}", QList<FunctionDefinition>{echo}, service.port());
        const int before = reports().size();
        start(value, {"abc", "", ""});
        carryOn(value, 2, "go on");

        // The cut answer keeps its pieces and its finished line, followed by a failure report at
        // 1; continuing from 2 puts the next round at 3.
        expectReports(
            reports().mid(before),
            {"0 system initial new [Waiting]", "0 assistant updating new [Hel]", "0 assistant updating add [lo]",
             "0 assistant finished add []", "1 system failure new [The answer is incomplete: " + c.reason + "]",
             "3 system initial new [Waiting]", "3 assistant updating new [More]", "3 assistant finished add []"});
        ASSERT_EQ(service.requests().size(), 2);
        // The second request sends Hello as a plain assistant message without tool calls, so a cut
        // call is not kept.
        QJsonArray sent = service.requests().at(1).json()["messages"].toArray();
        sent.removeFirst();
        EXPECT_EQ(sent,
                  (QJsonArray{QJsonObject{{"role", "user"}, {"content", "abc"}},
                              QJsonObject{{"role", "assistant"}, {"content", "Hello"}},
                              QJsonObject{{"role", "user"}, {"content", "go on"}}}));
        // Instructions, abc, Hello, go on and More.
        EXPECT_EQ(value.query.messages.size(), 5);
    }
}

// A round whose text runs past the answer's limit keeps what fits and ends there, without waiting for
// the service, which would go on: an answer is kept and marked as cut, and no call is run.
TEST_F(ChatRoundsTest, ARoundLongerThanTheAnswerLimitIsCutThere)
{
    // Five blocks of a quarter of the limit each run past it, while three stay below it.
    const QString block(AnswerLimit::longest / 4, u'a');
    QList<QByteArray> text;
    QList<QByteArray> calls{callOpening(0, "c", "echo", "")};
    for (int i = 0; i < 5; ++i) {
        text.append(FakeOpenAIServer::contentEvent(block));
        calls.append(callArguments(0, block));
    }
    const QString cut = AnswerLimit::cutMessage();
    // Text alone is cut at exactly longest characters. Arguments alone fail at index 0 and keep no
    // answer. Three text blocks followed by arguments keep 3 * block characters and report the
    // answer as cut at 1.
    const struct {
        const char* name;
        QList<QByteArray> pieces;
        std::optional<qsizetype> kept; // the answer's length
        QString lastReport;
    } cases[] = {
        {"an answer", text, AnswerLimit::longest, "1 system failure new [The answer is incomplete: " + cut + "]"},
        {"a call's arguments", calls, std::nullopt, "0 system failure new [Error: " + cut + "]"},
        {"an answer, then a call's arguments", text.first(3) + calls, 3 * block.size(),
         "1 system failure new [The answer is incomplete: " + cut + "]"},
    };
    timeoutMs = 20'000;
    const FunctionDefinition echo = plugin("echo", "printf 'ran'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpenAIServer service;
        FakeOpenAIServer::Answer endless = FakeOpenAIServer::streamedAnswer(
            QList<QByteArray>{FakeOpenAIServer::roleEvent()} + c.pieces);
        endless.segments.removeLast(); // no closing chunk: the service would go on
        // Stall leaves the connection open, so the round can only end through the limit.
        endless.ending = FakeOpenAIServer::Ending::Stall;
        service.enqueue(endless);
        OpenAIPrompt value = prompt("{selected.text}", QList<FunctionDefinition>{echo}, service.port());
        const int before = reports().size();
        start(value, {"abc", "", ""});

        const QStringList got = reports().mid(before);
        ASSERT_FALSE(got.isEmpty());
        EXPECT_EQ(got.last(), c.lastReport);
        // No report names echo, so the call was neither announced nor run.
        EXPECT_FALSE(got.join('\n').contains("echo")) << "a call was run";
        if (c.kept) {
            EXPECT_EQ(value.query.messages.last().role, "assistant");
            EXPECT_EQ(value.query.messages.last().content.size(), *c.kept);
            EXPECT_TRUE(value.query.messages.last().toolCalls.isEmpty());
        }
        // Ending the round also closes the connection to the service, within 5 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return service.openConnections() == 0; }, 5000))
            << "the connection stayed open";
    }
}

TEST_F(ChatRoundsTest, RoundLimitEndsAConversationThatKeepsCallingTools)
{
    struct Case {
        const char* name;
        std::optional<int> continueFrom; // none: a start
        int rounds;
    };
    const Case cases[] = {{"start", std::nullopt, 6}, {"continue from 4", 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpenAIServer looping;
        // One more round than the conversation uses is enqueued; the last one is never asked for,
        // as the request count shows.
        for (int round = 0; round < c.rounds + 1; ++round) {
            looping.enqueue(toolRound({FakeOpenAIServer::contentEvent(QString::number(round)),
                                       callOpening(0, QStringLiteral("call%1").arg(round), "echo", "{}")}));
        }
        OpenAIPrompt value = prompt("{selected.text}", QList<FunctionDefinition>{plugin("echo", "printf 'again'")},
                                    looping.port());
        const int before = reports().size();
        if (c.continueFrom)
            carryOn(value, *c.continueFrom, "go on");
        else
            start(value);

        QStringList expected;
        // A start counts from -1: round 0 waits and answers at 0 and calls at 1, so six rounds end
        // with the tool at 11 and the failure at 12. Continuing from 4, the five rounds end at 14
        // and the failure comes at 15.
        int index = c.continueFrom.value_or(-1);
        for (int round = 0; round < c.rounds; ++round) {
            expected << QStringLiteral("%1 system initial new [Waiting]").arg(index + 1);
            ++index;
            expected << QStringLiteral("%1 assistant updating new [%2]").arg(index).arg(round)
                     << QStringLiteral("%1 assistant finished add []").arg(index);
            ++index;
            expected << QStringLiteral("%1 tool updating new [Calling echo…]").arg(index)
                     << QStringLiteral("%1 tool finished new [again]").arg(index);
        }
        // No StringTable is installed here, so the key's own wording is reported.
        expected << QStringLiteral("%1 system failure new [Too much rounds, please start a new chat]").arg(index + 1);
        EXPECT_EQ(reports().mid(before), expected);
        EXPECT_EQ(looping.requests().size(), c.rounds);
    }
}

TEST_F(ChatRoundsTest, EmptyToolCallListDoesNotMoveTheIndexIntoAGap)
{
    // Nine rounds that only call a tool bring the index to 8; the last round's answer stands at 9.
    // Moved on once more for its empty call list, the index would pass the limit and put the
    // round-limit report at 11, leaving nothing at 10.
    for (int round = 0; round < 9; ++round)
        server.enqueue(toolRound({callOpening(0, QStringLiteral("call%1").arg(round), "echo", "{}")}));
    // An empty tool_calls list followed by a finish ends the round as a plain answer.
    server.enqueue(FakeOpenAIServer::streamedAnswer(
        {FakeOpenAIServer::roleEvent(), FakeOpenAIServer::contentEvent("Hi"), chunk({{"tool_calls", QJsonArray()}}),
         FakeOpenAIServer::finishEvent(), FakeOpenAIServer::doneEvent()}));
    OpenAIPrompt value = prompt("{selected.text}", QList<FunctionDefinition>{plugin("echo", "printf 'x'")});
    start(value);

    const QStringList all = reports();
    // Nine tool rounds give three lines each (waiting, updating, finished) and the last round
    // three more; position 26 is round 8's finished tool line.
    ASSERT_EQ(all.size(), 9 * 3 + 3);
    EXPECT_EQ(all.mid(26),
              (QStringList{"8 tool finished new [x]", "9 system initial new [Waiting]", "9 assistant updating new [Hi]",
                           "9 assistant finished add []"}));
    // Ten requests: nothing more is sent for the empty call list.
    EXPECT_EQ(server.requests().size(), 10);
    EXPECT_EQ(value.query.messages.last().content, "Hi");
    EXPECT_TRUE(value.query.messages.last().toolCalls.isEmpty());
}

TEST_F(ChatRoundsTest, ServiceRunsItsOperationsOneAfterAnotherOffTheGuiThread)
{
    server.enqueue(FakeOpenAIServer::streamedAnswer(
        {FakeOpenAIServer::roleEvent(), FakeOpenAIServer::contentEvent("Hi"), chunk({{"tool_calls", QJsonArray()}}),
         FakeOpenAIServer::finishEvent(), FakeOpenAIServer::doneEvent()}));
    server.enqueue(FakeOpenAIServer::chatAnswer({"Ok"}));
    OpenAIService service(prompt("{selected.text}", QList<FunctionDefinition>{plugin("echo", "printf 'x'")}));
    service.startChat({"abc", "", ""}, recorder());
    // The continuation is handed over before the start has ended; the start's round stops at index
    // 0 with an empty call list, so continuing from 1 puts the next round at 2.
    QFuture<void> second = service.continueChat(1, "more", recorder());
    // Waiting for the second future is enough, because the service runs its operations one after
    // another.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isFinished(); }, 30000));

    EXPECT_EQ(reports(),
              (QStringList{"0 system initial new [Waiting]", "0 assistant updating new [Hi]",
                           "0 assistant finished add []", "2 system initial new [Waiting]",
                           "2 assistant updating new [Ok]", "2 assistant finished add []"}));
    EXPECT_FALSE(reportedOnGuiThread);
    ASSERT_EQ(server.requests().size(), 2);
    // The empty call list is not sent: the assistant message holds only Hi.
    EXPECT_EQ(sentMessages(1),
              (QJsonArray{QJsonObject{{"role", "user"}, {"content", "abc"}},
                          QJsonObject{{"role", "assistant"}, {"content", "Hi"}},
                          QJsonObject{{"role", "user"}, {"content", "more"}}}));
}

} // namespace

namespace {

TEST_F(ChatRoundsTest, StartSendsTheSelectionAsItIsWithoutFillingWhatItHolds)
{
    server.enqueue(FakeOpenAIServer::chatAnswer({"Ok"}));
    OpenAIPrompt value = prompt("Say {{selected.text}} to {selected.options.key}");
    value.options = {{"key", "secret"}};
    // The selection's own template markers are sent unfilled, while the prompt's markers take the
    // selection and the option value.
    start(value, {"hello {selected.options.key} world {selected.text}", "", ""});

    EXPECT_EQ(sentMessages(0),
              (QJsonArray{QJsonObject{
                  {"role", "user"}, {"content", "Say hello {selected.options.key} world {selected.text} to secret"}}}));
}

TEST_F(ChatRoundsTest, OfTwoToolsOfOneNameTheLaterRuns)
{
    FunctionDefinition earlier = plugin("earlier", "printf 'earlier'");
    FunctionDefinition later = plugin("later", "printf 'later'");
    // Both tools share the name lookup; their scripts and templates tell them apart.
    earlier.name = later.name = "lookup";
    earlier.template_ = "Earlier {{word}}";
    later.template_ = "Later {{word}}";
    server.enqueue(toolRound({callOpening(0, "c", "lookup", R"({"word":"moth"})")}));
    server.enqueue(FakeOpenAIServer::chatAnswer({"Ok"}));
    OpenAIPrompt value = prompt("{selected.text}", QList<FunctionDefinition>{earlier, later});
    start(value);

    // Leaving out the waiting line, both the announcement and the result come from the later tool.
    EXPECT_EQ(reports().mid(1, 2), (QStringList{"0 tool updating new [Later moth]", "0 tool finished new [later]"}));
    EXPECT_EQ(sentMessages(1).last()["content"].toString(), "later");
}

TEST_F(ChatRoundsTest, TemplatesThatCannotBeRenderedFailVisibly)
{
    // The prompt nests too deep: nothing is sent.
    OpenAIPrompt deep = prompt(QString("{{#a}}").repeated(100) + QString("{{/a}}").repeated(100));
    // The template's 100 nested sections go past the limit of 64, so the only report is the
    // failure at 0, with no waiting line.
    start(deep);
    EXPECT_EQ(reports(), QStringList{"0 system failure new [Error: sections are nested deeper than 64]"});
    EXPECT_TRUE(server.requests().isEmpty());

    // A tool's template that the call's arguments make too long: the call is announced, then fails.
    FunctionDefinition echo = plugin("echo", "printf 'x'");
    // Three nested loops over the 200-item list render {{t}} 200 * 200 * 200 = 8,000,000 times at
    // 100 characters each, far past the 1048576-character limit.
    echo.template_ = "{{#l}}{{#l}}{{#l}}{{t}}{{/l}}{{/l}}{{/l}}";
    const QString arguments = QString(R"({"l":[%1],"t":"%2"})")
                                  .arg(QStringList(200, "1").join(","), QString(100, QLatin1Char('t')));
    server.enqueue(toolRound({callOpening(0, "c", "echo", arguments)}));
    OpenAIPrompt value = prompt("{selected.text}", QList<FunctionDefinition>{echo});
    // Reports from the first conversation are still held, so only the new lines are compared.
    const qsizetype before = reports().size();
    start(value);
    EXPECT_EQ(reports().mid(before),
              (QStringList{"0 system initial new [Waiting]", "0 tool updating new [Calling echo…]",
                           "1 system failure new [Error: the template of echo cannot be rendered: the rendered text "
                           "is longer than 1048576 characters]"}));
}

} // namespace
