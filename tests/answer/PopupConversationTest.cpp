/*
 * Tests PopupConversation against a ScriptedAnswerStreamer that records each request it is asked
 * to start and lets the test send pieces, failures and finishes into it. Each test builds a Setup
 * through the fixture and calls startAnswer. It then pushes data through `streamer.requests[i]`
 * and drains the main event queue, because pieces are applied only when their posted event runs.
 * The fixture's `model` string is read through a lambda at each request, and `events` collects
 * every feature name the conversation logs. Both belong to the fixture, so a conversation must not
 * outlive it.
 */
#include "answer/PopupConversation.h"

#include "ai/AnswerLimit.h"

#include "fakes/ScriptedAnswerStreamer.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Requests carry the prompt template and the selected text separately, so tests compare
// `promptTemplate` with these two constants. That is how they tell a first answer or reload, which
// uses the answer prompt, from a follow-up, which uses the follow-up prompt.
const QString kAnswerPrompt = QStringLiteral("Summarize: {selected.text}");
const QString kFollowUpPrompt = QStringLiteral("Follow-up template {selected.text}");

// A conversation on a scripted streamer; pieces reach it through the main queue, so each step drains it.
class ConversationTest : public ::testing::Test {
protected:
    // The `model` and `logFeatureUsage` lambdas capture `this`. A change to `model` after
    // construction is therefore seen by the next request, and every logged name lands in `events`
    // in order.
    PopupConversation::Setup setup(const QString& text = QStringLiteral("the selection"), bool readAloudOnly = false)
    {
        PopupConversation::Setup s;
        s.text = text;
        s.answerPrompt = kAnswerPrompt;
        s.followUpPrompt = kFollowUpPrompt;
        s.showReadAloudOnly = readAloudOnly;
        s.model = [this] { return model; };
        s.logFeatureUsage = [this](const QString& name) { events.append(name); };
        return s;
    }

    // Runs the events posted so far once. Without it, pieces sent into the streamer stay queued
    // and the assertions would see the conversation unchanged.
    static void drain() { QCoreApplication::processEvents(); }

    // Requests are indexed in the order the conversation started them. 0 is the first answer, and
    // each follow-up or reload adds the next index.
    void send(int request, const QString& piece)
    {
        streamer.requests[request].send(piece);
        drain();
    }

    // Flattens the messages into "role:content" strings, so one EXPECT checks both the order and
    // the text of the whole conversation.
    QStringList contents(const PopupConversation& conversation) const
    {
        QStringList list;
        for (const ChatMessage& m : conversation.messages())
            list.append((m.role == MessageRole::user ? QStringLiteral("user:") : QStringLiteral("assistant:"))
                        + m.content);
        return list;
    }

    ScriptedAnswerStreamer streamer;
    QString model = QStringLiteral("gpt-4o");
    QStringList events;
};

// The waiting text is already set at construction, before any request. startAnswer then adds
// exactly one assistant message and one request, and the follow-up input stays hidden until
// something arrives.
TEST_F(ConversationTest, StartsWithOneWaitingAnswerAndAsksTheActionPrompt)
{
    PopupConversation conversation(setup(), streamer);
    EXPECT_EQ(conversation.transText(), QStringLiteral("Thinking ..."));
    conversation.startAnswer();

    EXPECT_EQ(contents(conversation), QStringList{QStringLiteral("assistant:Thinking ...")});
    ASSERT_EQ(streamer.requests.size(), 1);
    EXPECT_EQ(streamer.requests[0].promptTemplate, kAnswerPrompt);
    EXPECT_EQ(streamer.requests[0].model, QStringLiteral("gpt-4o"));
    EXPECT_EQ(streamer.requests[0].text, QStringLiteral("the selection"));
    EXPECT_FALSE(conversation.showFollowUpInput());
}

TEST_F(ConversationTest, FirstPieceReplacesTheWaitingTextAndLaterOnesAppend)
{
    struct Case {
        QStringList pieces;
        QString answer;
    };
    // In the second case the empty first piece still replaces "Thinking ...", so the result is
    // "late" and not "Thinking ...late". In the third, a lone empty piece leaves an empty answer
    // rather than the waiting text.
    const Case cases[] = {
        {{QStringLiteral("Hel"), QStringLiteral("lo"), QStringLiteral(" world")}, QStringLiteral("Hello world")},
        {{QString(), QStringLiteral("late")}, QStringLiteral("late")},
        {{QString()}, QString()},
    };
    for (const Case& c : cases) {
        ScriptedAnswerStreamer local;
        PopupConversation conversation(setup(), local);
        conversation.startAnswer();
        for (const QString& piece : c.pieces) {
            local.requests[0].send(piece);
            drain();
            EXPECT_TRUE(conversation.hasRep()); // an empty first piece counts as an arrival too
            EXPECT_TRUE(conversation.showFollowUpInput());
            // After each piece the last message and transText hold the same text.
            EXPECT_EQ(conversation.messages().last().content, conversation.transText());
        }
        EXPECT_EQ(conversation.transText(), c.answer);
    }
}

TEST_F(ConversationTest, WaitingDotsCycleAndStopOnceAnswerArrives)
{
    PopupConversation conversation(setup(), streamer);
    conversation.startAnswer();
    QStringList seen;
    for (int i = 0; i < 5; ++i) {
        // The waiting text starts at three dots, and each call moves the count on by one, wrapping
        // after three. Five calls give 1, 2, 3, 0, 1 dots, as the expected list shows.
        conversation.advanceThinkingDots();
        seen.append(conversation.messages().last().content);
    }
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("Thinking ."), QStringLiteral("Thinking .."), QStringLiteral("Thinking ..."),
                           QStringLiteral("Thinking "), QStringLiteral("Thinking .")}));

    // Once a piece has arrived, advancing no longer touches the answer. dotCount stays at 1, the
    // value the fifth advance left before "A" came.
    send(0, QStringLiteral("A"));
    conversation.advanceThinkingDots();
    EXPECT_EQ(conversation.transText(), QStringLiteral("A"));
    EXPECT_EQ(conversation.dotCount(), 1);
}

TEST_F(ConversationTest, FollowUpComposesTheExactTextAndKeepsTheEarlierAnswer)
{
    // The selection contains double quotes, and the expected follow-up text below embeds it
    // unescaped inside its own quotes.
    PopupConversation conversation(setup(QStringLiteral("He said \"hi\"")), streamer);
    conversation.startAnswer();
    send(0, QStringLiteral("First answer"));
    conversation.setFollowUpQuestion(QStringLiteral("Why?"));
    conversation.submitFollowUp();
    drain();

    // Submitting logs the follow-up click and cancels the running first request before request 1
    // starts with the follow-up prompt.
    EXPECT_EQ(events, QStringList{QStringLiteral("clicked_on_follow_up_question")});
    EXPECT_TRUE(streamer.requests[0].isCancelled());
    ASSERT_EQ(streamer.requests.size(), 2);
    EXPECT_EQ(streamer.requests[1].promptTemplate, kFollowUpPrompt);
    // Trace: the selection goes under "Original text", the current last answer "First answer"
    // under "Previous AI response", and the question under "Follow-up question". Each is quoted
    // and separated by blank lines, followed by the fixed closing instruction.
    EXPECT_EQ(streamer.requests[1].text,
              QStringLiteral("Original text: \"He said \"hi\"\"\n\nPrevious AI response: \"First answer\"\n\n"
                             "Follow-up question: \"Why?\"\n\n"
                             "Please answer the follow-up question based on the conversation context above."));
    EXPECT_TRUE(conversation.followUpQuestion().isEmpty());
    // The earlier answer stays in place, the question becomes a user message, and a new waiting
    // answer is appended. The question field is emptied.
    EXPECT_EQ(contents(conversation),
              (QStringList{QStringLiteral("assistant:First answer"), QStringLiteral("user:Why?"),
                           QStringLiteral("assistant:Thinking ...")}));

    send(1, QStringLiteral("Because"));
    EXPECT_EQ(contents(conversation),
              (QStringList{QStringLiteral("assistant:First answer"), QStringLiteral("user:Why?"),
                           QStringLiteral("assistant:Because")}));
}

TEST_F(ConversationTest, FollowUpWhileWaitingSendsTheWaitingTextAsThePreviousAnswer)
{
    PopupConversation conversation(setup(), streamer);
    conversation.startAnswer();
    // No piece has arrived, so the "previous answer" is whatever the waiting message shows, here
    // "Thinking ." after one advance. The empty question is sent as "".
    conversation.advanceThinkingDots();
    conversation.submitFollowUp();
    EXPECT_TRUE(streamer.requests[1].text.contains(QStringLiteral("Previous AI response: \"Thinking .\"")));
    EXPECT_TRUE(streamer.requests[1].text.contains(QStringLiteral("Follow-up question: \"\"")));
}

TEST_F(ConversationTest, ReloadWritesIntoTheLastAnswerAndDropsStalePieces)
{
    PopupConversation conversation(setup(), streamer);
    conversation.startAnswer();
    send(0, QStringLiteral("One"));
    conversation.setFollowUpQuestion(QStringLiteral("More?"));
    conversation.submitFollowUp();
    send(1, QStringLiteral("Two"));

    // A piece of the follow-up already queued when reload is pressed must not land in the reloaded answer.
    streamer.requests[1].send(QStringLiteral(" stale"));
    // Reload resets the last answer to the waiting text at once, before any drain.
    conversation.reloadAnswer();
    EXPECT_EQ(conversation.transText(), QStringLiteral("Thinking ..."));
    drain();
    streamer.requests[1].send(QStringLiteral(" later"));
    drain();

    EXPECT_TRUE(streamer.requests[1].isCancelled());
    ASSERT_EQ(streamer.requests.size(), 3);
    // The reload asks again with the answer prompt and the original selection, not with the
    // follow-up prompt. It writes into the existing third message, so the count stays 3.
    EXPECT_EQ(streamer.requests[2].promptTemplate, kAnswerPrompt);
    EXPECT_EQ(streamer.requests[2].text, QStringLiteral("the selection"));
    EXPECT_EQ(conversation.transText(), QStringLiteral("Thinking ..."));
    EXPECT_EQ(conversation.messageCount(), 3);

    send(2, QStringLiteral("Again"));
    EXPECT_EQ(contents(conversation),
              (QStringList{QStringLiteral("assistant:One"), QStringLiteral("user:More?"),
                           QStringLiteral("assistant:Again")}));
    // Both clicks are logged, in the order they happened.
    EXPECT_EQ(
        events,
        (QStringList{QStringLiteral("clicked_on_follow_up_question"), QStringLiteral("clicked_on_reload_answer")}));
}

TEST_F(ConversationTest, ReloadPiecesDoNotShowTheFollowUpInput)
{
    PopupConversation conversation(setup(), streamer);
    conversation.startAnswer();
    streamer.requests[0].fail(QStringLiteral("refused"));
    drain();
    conversation.reloadAnswer();
    // The first answer failed, so "Now" comes from the reload. Unlike the first answer's pieces in
    // the test above, reload pieces do not open the follow-up input.
    send(1, QStringLiteral("Now"));
    EXPECT_EQ(conversation.transText(), QStringLiteral("Now"));
    EXPECT_FALSE(conversation.showFollowUpInput());
}

TEST_F(ConversationTest, FailuresEndTheWaitingOrMarkThePartialAnswer)
{
    PopupConversation conversation(setup(), streamer);
    conversation.startAnswer();
    // Failures and incompleteness are looked up by message id. Reload rewrites the same message,
    // so `first` still names it after the reload.
    const QUuid first = conversation.messageId(0);
    streamer.requests[0].fail(QStringLiteral("Incorrect API key provided"));
    drain();
    EXPECT_EQ(conversation.failureOf(first), QStringLiteral("Incorrect API key provided"));
    // A failure ends the request, and from then on advancing the dots leaves the text as it was.
    EXPECT_FALSE(conversation.isRequestRunning());
    const QString frozen = conversation.transText();
    conversation.advanceThinkingDots();
    EXPECT_EQ(conversation.transText(), frozen); // no endless "Thinking"

    conversation.reloadAnswer();
    // Reload clears the earlier failure of that message.
    EXPECT_TRUE(conversation.failureOf(first).isEmpty());
    send(1, QStringLiteral("Partial"));
    streamer.requests[1].fail(QStringLiteral("connection reset"));
    drain();
    // A failure after some text has arrived is recorded as incompleteness, not as a failure, and
    // the partial text stays.
    EXPECT_EQ(conversation.incompletenessOf(first), QStringLiteral("connection reset"));
    EXPECT_EQ(conversation.transText(), QStringLiteral("Partial"));
}

TEST_F(ConversationTest, AnEmptyCompletedAnswerDoesNotWaitForEver)
{
    PopupConversation conversation(setup(), streamer);
    conversation.startAnswer();
    // The request finishes without a single piece. That is recorded as a failure, so the message
    // does not keep showing the waiting dots.
    streamer.requests[0].finish();
    drain();
    EXPECT_FALSE(conversation.failureOf(conversation.messageId(0)).isEmpty());
}

TEST_F(ConversationTest, ReadAloudPopupMakesNoRequest)
{
    // With the read-aloud-only flag, startAnswer neither adds a message nor starts a request.
    PopupConversation conversation(setup(QStringLiteral("speak me"), true), streamer);
    conversation.startAnswer();
    EXPECT_TRUE(streamer.requests.isEmpty());
    EXPECT_TRUE(conversation.messages().isEmpty());
}

TEST_F(ConversationTest, ModelIsReadForEveryRequest)
{
    PopupConversation conversation(setup(), streamer);
    conversation.startAnswer();
    // The model is changed between the two requests, and the reload's request carries the new
    // value because the Setup lambda is called for each request.
    model = QStringLiteral("gpt-4o-mini");
    conversation.reloadAnswer();
    EXPECT_EQ(streamer.requests[1].model, QStringLiteral("gpt-4o-mini"));
}

// The stream may hand its pieces over from another thread while this one applies those that came first.
TEST_F(ConversationTest, PiecesFromAnotherThreadArriveWholeAndInOrderBeforeTheEnd)
{
    PopupConversation conversation(setup(), streamer);
    conversation.startAnswer();
    bool ended = false;
    QString textAtEnd;
    // answerEnded fires when the finish is applied. textAtEnd then holds what was shown at that
    // moment, so a finish that overtook queued pieces would leave it short.
    QObject::connect(&conversation, &PopupConversation::answerEnded, [&] {
        ended = true;
        textAtEnd = conversation.transText();
    });
    QString expected;
    for (int i = 0; i < 20'000; ++i)
        expected += QString::number(i) + QLatin1Char(',');
    const ScriptedAnswerStreamer::Request request = streamer.requests[0];
    // 20 000 pieces and the finish are sent from a second thread while this thread runs the event
    // loop inside qWaitFor for up to 10 s. The joined text must match the expected sequence in
    // order, with nothing split or lost.
    std::thread sender([request] {
        for (int i = 0; i < 20'000; ++i)
            request.send(QString::number(i) + QLatin1Char(','));
        request.finish();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
    sender.join();
    EXPECT_EQ(textAtEnd, expected);
    EXPECT_TRUE(conversation.failureOf(conversation.messageId(0)).isEmpty());
}

// Qt's queue of posted events keeps the room of the longest it ever was: a burst of pieces, one event
// each, would leave megabytes behind for the rest of the run.
TEST_F(ConversationTest, ABurstOfPiecesWaitsForItsTurnAsOneEvent)
{
    PopupConversation conversation(setup(), streamer);
    conversation.startAnswer();
    // Counts QEvent::MetaCall events, the kind that delivers queued calls, seen by the
    // application-wide filter during the one drain. The filter returns false, so every event still
    // goes through.
    struct CountCalls : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            calls += event->type() == QEvent::MetaCall;
            return false;
        }
        int calls = 0;
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    for (int i = 0; i < 10'000; ++i)
        streamer.requests[0].send(QStringLiteral("word "));
    drain();
    QCoreApplication::instance()->removeEventFilter(&counter);
    EXPECT_EQ(conversation.transText(), QStringLiteral("word ").repeated(10'000));
    // Ten thousand pieces sent before one drain must arrive through at most two queued calls, not
    // one per piece.
    EXPECT_LE(counter.calls, 2);
}

// An answer longer than the limit keeps what fits and is cut there: its request ends at once, nothing
// that comes after it is taken, and the answer is incomplete, saying why. Pieces applied one by one and
// pieces that wait together for their turn (a stream faster than this thread) are cut alike.
TEST_F(ConversationTest, AnAnswerLongerThanTheLimitIsCutThereAndItsRequestEnds)
{
    // The cases trace the cut. "One unit too long": limit−1 'a' plus "bc" keeps the 'b' to reach
    // exactly the limit, and drops 'c' and "late". The surrogate pair is two UTF-16 units, so
    // limit−1 plus 2 would split it at the limit; only limit−1 units are kept. Exactly the limit,
    // or an empty piece after it, is not a cut, and the request keeps running.
    constexpr qsizetype limit = AnswerLimit::longest;
    const QString pair = QStringLiteral("\U0001F600");
    struct Case {
        const char* name;
        QStringList pieces;
        qsizetype kept; // of the joined pieces
        bool cut;
    };
    const Case cases[] = {
        {"as long as the limit", {QString(limit - 1, u'a'), QStringLiteral("b")}, limit, false},
        {"one unit too long", {QString(limit - 1, u'a'), QStringLiteral("bc"), QStringLiteral("late")}, limit, true},
        {"in one piece", {QString(limit + 10, u'a')}, limit, true},
        {"a surrogate pair across the limit", {QString(limit - 1, u'a'), pair}, limit - 1, true},
        {"a unit after a pair cut at the limit",
         {QString(limit - 1, u'a'), pair, QStringLiteral("z")},
         limit - 1,
         true},
        {"an empty piece at the limit", {QString(limit, u'a'), QString()}, limit, false},
    };
    // true drains after every piece, so pieces are applied one by one. false lets all pieces queue
    // and be applied together in the final drain.
    for (const bool drainEach : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (drainEach ? ", applied one by one" : ", waiting together"));
            ScriptedAnswerStreamer local;
            PopupConversation conversation(setup(), local);
            conversation.startAnswer();
            int endings = 0;
            QObject::connect(&conversation, &PopupConversation::answerEnded, [&] { ++endings; });
            for (const QString& piece : c.pieces) {
                local.requests[0].send(piece);
                if (drainEach)
                    drain();
            }
            drain();
            const QUuid id = conversation.messageId(0);
            // The expected text is the first `kept` UTF-16 units of all pieces joined.
            EXPECT_EQ(conversation.transText(), c.pieces.join(QString()).first(c.kept));
            EXPECT_EQ(local.requests[0].isCancelled(), c.cut);
            EXPECT_EQ(conversation.isRequestRunning(), !c.cut);
            // A cut ends the answer once. Without a cut the request is still running, so
            // answerEnded has not fired.
            EXPECT_EQ(endings, c.cut ? 1 : 0);
            EXPECT_EQ(conversation.incompletenessOf(id), c.cut ? AnswerLimit::cutMessage() : QString());
            EXPECT_TRUE(conversation.failureOf(id).isEmpty());
            if (!c.cut)
                continue;
            // After a cut, later pieces and a failure from the cancelled request change nothing.
            // The length, the cut note and the single ending stay, and no failure is recorded.
            local.requests[0].send(QStringLiteral("after"));
            local.requests[0].fail(QStringLiteral("reset"));
            drain();
            EXPECT_EQ(conversation.transText().size(), c.kept);
            EXPECT_EQ(conversation.incompletenessOf(id), AnswerLimit::cutMessage());
            EXPECT_EQ(endings, 1);
        }
    }
}

// A follow-up's answer has a limit of its own: the earlier answers do not count against it.
TEST_F(ConversationTest, EachAnswerHasTheWholeLimit)
{
    PopupConversation conversation(setup(), streamer);
    conversation.startAnswer();
    // The first answer fills the whole limit and finishes. The follow-up's answer, message 2 after
    // assistant and user, may then take the whole limit again without being cut.
    send(0, QString(AnswerLimit::longest, u'a'));
    streamer.requests[0].finish();
    drain();
    conversation.submitFollowUp();
    send(1, QString(AnswerLimit::longest, u'b'));
    EXPECT_TRUE(conversation.isRequestRunning());
    EXPECT_EQ(conversation.transText().size(), AnswerLimit::longest);
    EXPECT_TRUE(conversation.incompletenessOf(conversation.messageId(2)).isEmpty());
}

// A stream faster than this thread: pieces that wait for their turn are joined, and the answer
// changes once for them.
TEST_F(ConversationTest, PiecesThatWaitTogetherChangeTheAnswerOnce)
{
    PopupConversation conversation(setup(), streamer);
    conversation.startAnswer();
    int changes = 0;
    QObject::connect(&conversation, &PopupConversation::answerChanged, [&] { ++changes; });
    // The empty piece among the four queued pieces does not add a change of its own. All four,
    // applied in one drain, give one answerChanged; a later separate piece gives the second.
    for (const char* piece : {"Hel", "", "lo", " world"})
        streamer.requests[0].send(QString::fromLatin1(piece));
    drain();
    EXPECT_EQ(conversation.transText(), QStringLiteral("Hello world"));
    EXPECT_EQ(changes, 1);
    send(0, QStringLiteral("!"));
    EXPECT_EQ(changes, 2);
}

TEST_F(ConversationTest, PiecesAfterTheConversationIsGoneAreIgnored)
{
    auto conversation = std::make_unique<PopupConversation>(setup(), streamer);
    conversation->startAnswer();
    streamer.requests[0].send(QStringLiteral("queued"));
    // Destroying the conversation while a piece is still queued cancels its request. The drain
    // after it must then deliver nothing to the freed object.
    conversation.reset();
    drain(); // must not touch the destroyed conversation
    EXPECT_TRUE(streamer.requests[0].isCancelled());
}

} // namespace
