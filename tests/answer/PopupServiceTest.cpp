// The answer pop-up against the fake AI service on loopback, through the real chat client.
#include "ai/AnswerLimit.h"
#include "ai/SpeechService.h"
#include "answer/ActivityIndicator.h"
#include "answer/MessageBubbles.h"
#include "answer/OpenAIAnswerStreamer.h"
#include "answer/PopupAnswerActions.h"
#include "answer/PopupView.h"
#include "answer/QuietServices.h"
#include "markdown/MarkdownView.h"
#include "shared/CustomCodeSyntaxHighlighter.h"
#include "shared/LiquidGlassButtonStyle.h"

#include "ai/ServiceFixture.h"
#include "fakes/FakeUrlOpener.h"
#include "fakes/LoopbackTls.h"
#include "support/LogCapture.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// What the service itself answers at a path it does not serve.
const QByteArray kNoSpeechEndpoint =
    R"json({"error":{"message":"Invalid URL (POST /v1/audio/speech)","type":"invalid_request_error"}})json";

// Drives real PopupViews through an OpenAIAnswerStreamer against the fixture's loopback server.
// The helpers find what the last answer bubble shows.
class PopupServiceTest : public ServiceFixture {
protected:
    std::unique_ptr<PopupView> openPopup()
    {
        // The selection, action and highlighter are the same for every pop-up these tests open.
        // Both boolean flags are false here.
        auto view = std::make_unique<PopupView>(quietPopupServices(streamer, settings, opener),
                                                QStringLiteral("Teh text"),
                                                LLMAction(LLMAction::Kind::fixSpellingAndGrammar), false, false,
                                                std::make_unique<CustomCodeSyntaxHighlighter>());
        view->show();
        return view;
    }

    static AnswerBubble* lastBubble(PopupView& view)
    {
        PopupConversation& c = view.conversation();
        // The bubble of the last message. answerBubble can return null until the view has built
        // that row, so callers check for it.
        return view.answerBubble(c.messageId(c.messageCount() - 1));
    }

    static QString userMessage(const FakeOpenAIServer::Request& request)
    {
        // The content of the last entry of the request's messages array, that is, the text the
        // pop-up asked about.
        return request.json()["messages"].toArray().last()["content"].toString();
    }

    // Waits until the last answer shows `text` as its Markdown.
    static bool waitForAnswer(PopupView& view, const QString& text)
    {
        // Polls for up to 10 s. The Markdown view must be visible and hold exactly `text`, so a
        // partially streamed answer does not pass.
        return QTest::qWaitFor(
            [&] {
                AnswerBubble* bubble = lastBubble(view); // its row comes with the next frame
                MarkdownView* markdown = bubble ? bubble->markdownView() : nullptr;
                return markdown && markdown->isVisible() && markdown->toPlainText() == text;
            },
            10000);
    }

    // The texts the last answer shows besides its Markdown: its failure or its incompleteness note.
    static QStringList notes(PopupView& view)
    {
        // Only visible labels whose text starts with one of the two note prefixes are collected.
        // Without a bubble the list is empty.
        QStringList texts;
        AnswerBubble* bubble = lastBubble(view);
        for (QLabel* label : bubble ? bubble->findChildren<QLabel*>() : QList<QLabel*>()) {
            if (label->isVisible()
                && (label->text().startsWith(QStringLiteral("No answer: "))
                    || label->text().startsWith(QStringLiteral("The answer is incomplete: "))))
                texts.append(label->text());
        }
        return texts;
    }

    // The pop-up as drawn, into the temporary folder.
    static bool screenshot(PopupView& view, const QString& name)
    {
        QTest::qWait(100); // the last frame is drawn
        // Resizing to sizeHint before grabbing puts the whole content in the image. The result is
        // whether saving the file succeeded.
        view.resize(view.sizeHint());
        return view.grab().save(QDir::temp().filePath(name));
    }

    static bool waitForNote(PopupView& view)
    {
        return QTest::qWaitFor([&] { return !notes(view).isEmpty(); }, 10000);
    }

    // The toolbar buttons that act on the answer, by their tooltip-free order: copy, share, notes, insert.
    static QList<QAbstractButton*> answerButtons(PopupView& view)
    {
        // Relies on findChildren returning the buttons in the order the toolbar created them. If
        // that order changes, index 2 no longer is reload.
        QList<QAbstractButton*> buttons = view.toolbar()->findChildren<QAbstractButton*>();
        buttons.removeAt(2); // reload
        return buttons;
    }

    // A pop-up whose ▶ and read-aloud go, as in the program, through the speech requests to the
    // service of `speechEnvironment`.
    std::unique_ptr<PopupView> openSpeakingPopup(const ServiceEnvironment& speechEnvironment, bool readAloudOnly)
    {
        // A new SpeechService is built for each pop-up from the given environment. That lets a
        // test point speech at another port or time-out than the answer.
        speech = std::make_unique<SpeechService>(speechEnvironment);
        PopupServices services = quietPopupServices(streamer, settings, opener);
        // The view's speech requests go to fetchSpeechAudio with the application as context, and
        // the result is forwarded to the view's callback.
        services.speechAudio = [this](const QString& text, std::function<void(SpeechAudio)> done) {
            speech->fetchSpeechAudio(text, QCoreApplication::instance(),
                                     [done](const SpeechAudio& result) { done(result); });
        };
        const LLMAction action(readAloudOnly ? LLMAction::Kind::respondToThis : LLMAction::Kind::fixSpellingAndGrammar);
        // Both boolean flags take readAloudOnly. The read-aloud pop-up uses the respond-to-this
        // action, the other one fixes spelling and grammar.
        auto view = std::make_unique<PopupView>(std::move(services), QStringLiteral("Teh text"), action, readAloudOnly,
                                                readAloudOnly, std::make_unique<CustomCodeSyntaxHighlighter>());
        // The fakes take the clipboard, picker, notes and accessibility actions. The no-op lambdas
        // and nullptr fill the callbacks these tests do not check.
        attachAnswerActions(*view,
                            {fakes.clipboard, fakes.picker, fakes.notes, fakes.accessibility, [](const QString&) {},
                             [] {}, nullptr, [](const QString&) {}});
        view->show();
        return view;
    }

    // Built from the fixture's environment. Tests that change the scheme, port or time-out build a
    // new one from the changed environment before opening the pop-up.
    OpenAIAnswerStreamer streamer{environment()};
    FakeUrlOpener opener;
    AnswerActionFakes fakes;
    std::unique_ptr<SpeechService> speech;
};

TEST_F(PopupServiceTest, StreamsTheAnswerAndAFollowUp)
{
    // The server answers in the order answers were queued: the first for the initial request, the
    // second for the follow-up.
    server.enqueue(FakeOpenAIServer::chatAnswer({"The ", "text", "."}));
    server.enqueue(FakeOpenAIServer::chatAnswer({"Because."}));
    auto view = openPopup();
    ASSERT_TRUE(waitForAnswer(*view, QStringLiteral("The text.")));
    // The first request's user message is the action's prompt with its placeholder replaced by the
    // selection.
    EXPECT_EQ(userMessage(server.requests()[0]),
              LLMAction(LLMAction::Kind::fixSpellingAndGrammar)
                  .prompt()
                  .replace(QStringLiteral("{selected.text}"), QStringLiteral("Teh text")));

    view->conversation().setFollowUpQuestion(QStringLiteral("Why?"));
    view->conversation().submitFollowUp();
    ASSERT_TRUE(waitForAnswer(*view, QStringLiteral("Because.")));
    const QString followUp = userMessage(server.requests()[1]);
    // The follow-up request quotes the selection, the streamed first answer and the question, in
    // that order.
    EXPECT_TRUE(
        followUp.contains(QStringLiteral("Original text: \"Teh text\"\n\nPrevious AI response: \"The text.\"\n\n"
                                         "Follow-up question: \"Why?\"")));
}

TEST_F(PopupServiceTest, ARefusedRequestShowsTheServiceMessageInsteadOfWaiting)
{
    server.enqueue(FakeOpenAIServer::plainAnswer(
        401, "Unauthorized", "application/json",
        R"({"error":{"message":"Incorrect API key provided: sk-test.","type":"invalid_request_error"}})"));
    auto view = openPopup();
    // The refusal must appear as a visible label of the last bubble carrying the service's own
    // message, rather than leaving the answer waiting.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            AnswerBubble* bubble = lastBubble(*view);
            for (QLabel* label : bubble ? bubble->findChildren<QLabel*>() : QList<QLabel*>()) {
                if (label->isVisible()
                    && label->text().contains(QStringLiteral("Incorrect API key provided: sk-test.")))
                    return true;
            }
            return false;
        },
        10000));
}

TEST_F(PopupServiceTest, AKeyTheServiceRepeatsIsShownAndLoggedMasked)
{
    const QString key = QStringLiteral("sk-proj-A1b2C3d4E5f6G7h8wxyz");
    settings.set(Keys::OpenAIAPIKey, key);
    // The refusal repeats the configured key inside the service's message.
    server.enqueue(FakeOpenAIServer::plainAnswer(401, "Unauthorized", "application/json",
                                                 R"({"error":{"message":"Incorrect API key provided: )" + key.toLatin1()
                                                     + R"(.","type":"invalid_request_error"}})"));
    LogCapture log;
    auto view = openPopup();
    ASSERT_TRUE(waitForNote(*view));
    // The key appears masked, as its first four and last four characters around an ellipsis. The
    // note also names the settings key and the settings file path.
    EXPECT_EQ(notes(*view),
              QStringList{QStringLiteral("No answer: The service did not accept the API key (HTTP status 401 "
                                         "Unauthorized). Check \"OpenAIAPIKey\" in the settings file ")
                          + settings.filePath()
                          + QStringLiteral(". The service says: Incorrect API key provided: sk-p…wxyz.")});
    EXPECT_TRUE(log.contains(QStringLiteral("Incorrect API key provided: sk-p…wxyz.")));
    // No captured log line may contain the full key. On failure the whole log is printed.
    EXPECT_FALSE(log.lines().join('\n').contains(key)) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(screenshot(*view, QStringLiteral("quillmoth-popup-key-masked.png")));
}

TEST_F(PopupServiceTest, AnAnswerCutShortIsMarkedIncomplete)
{
    FakeOpenAIServer::Answer cut = FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::contentEvent("Partial")});
    // Without its closing chunk, followed by one more segment and then a reset, the stream stops
    // partway through.
    cut.segments.removeLast(); // no closing chunk
    cut.segments.append({50, QByteArray()});
    cut.ending = FakeOpenAIServer::Ending::Reset;
    server.enqueue(cut);
    auto view = openPopup();
    ASSERT_TRUE(waitForAnswer(*view, QStringLiteral("Partial")));
    // Waits until the incompleteness of the first answer is non-null, meaning the cut-off stream
    // has been recorded.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !view->conversation().incompletenessOf(view->conversation().messageId(0)).isNull(); }, 10000));
}

TEST_F(PopupServiceTest, TextOfTheFinishingChunkIsShown)
{
    // This chunk carries content and finish_reason together. Its "lo" must still be shown, giving
    // "Hel" + "lo" = "Hello".
    const QByteArray finishing = R"(data: {"choices":[{"delta":{"content":"lo"},"finish_reason":"stop"}]})"
                                 "\n\n";
    const QByteArray whole =
        R"(data: {"choices":[{"index":0,"delta":{"role":"assistant","content":"Short."},"finish_reason":"stop"}]})"
        "\n\n";
    server.enqueue(FakeOpenAIServer::streamedAnswer(
        {FakeOpenAIServer::contentEvent("Hel"), finishing, FakeOpenAIServer::doneEvent()}));
    // The reload's answer is a single chunk that carries role, content and finish at once. It must
    // show "Short." with no note.
    server.enqueue(FakeOpenAIServer::streamedAnswer({whole, FakeOpenAIServer::doneEvent()}));
    auto view = openPopup();
    ASSERT_TRUE(waitForAnswer(*view, QStringLiteral("Hello")));
    view->conversation().reloadAnswer();
    ASSERT_TRUE(waitForAnswer(*view, QStringLiteral("Short.")));
    EXPECT_TRUE(notes(*view).isEmpty());
}

// The connection over TLS ends after three pieces with a FIN that no close_notify came before, then a
// reset: what came stays in view, marked as incomplete, and can still be copied.
TEST_F(PopupServiceTest, AnAnswerCutBeneathTlsShowsItsPiecesAndSaysItIsIncomplete)
{
    // The pop-up reaches the TLS server only because the loopback certificate is trusted and the
    // streamer is rebuilt with the https scheme and that server's port.
    trustLoopbackCertificate();
    FakeOpenAIServer tlsServer(loopbackServerTls());
    tlsServer.enqueue(FakeOpenAIServer::unframedAnswer({FakeOpenAIServer::contentEvent("One, "),
                                                        FakeOpenAIServer::contentEvent("two, "),
                                                        FakeOpenAIServer::contentEvent("three")},
                                                       FakeOpenAIServer::Ending::FinThenReset));
    ServiceEnvironment secure = environment();
    secure.scheme = QStringLiteral("https");
    secure.port = tlsServer.port();
    streamer = OpenAIAnswerStreamer(secure);
    auto view = openPopup();
    ASSERT_TRUE(waitForAnswer(*view, QStringLiteral("One, two, three")));
    ASSERT_TRUE(waitForNote(*view));
    EXPECT_EQ(
        notes(*view),
        QStringList{QStringLiteral("The answer is incomplete: The connection closed before the answer was complete.")});
    // The text that did arrive can still be copied, shared, kept, inserted and played, so every
    // answer button and ▶ stay enabled.
    for (QAbstractButton* button : answerButtons(*view))
        EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(lastBubble(*view)->playButton()->isEnabled());
    EXPECT_TRUE(screenshot(*view, QStringLiteral("quillmoth-popup-cut-answer.png")));
}

// A service that streams without end, on a connection it keeps open: the pop-up keeps what fits, lets
// the connection go, and says why the answer stops there; a line without end shows no answer at all.
TEST_F(PopupServiceTest, AnAnswerWithoutEndIsCutAtTheLimitAndSaysSo)
{
    const QString piece = QStringLiteral("Words, and more words. ").repeated(40) + QStringLiteral("\n\n");
    QList<QByteArray> segments{FakeOpenAIServer::roleEvent()};
    // Pieces are sent until their total exceeds AnswerLimit::longest, so the stream carries more
    // than a pop-up keeps. A new segment starts whenever the current one passes 64 KiB.
    for (qsizetype sent = 0; sent <= AnswerLimit::longest; sent += piece.size()) {
        if (segments.last().size() > 64 * 1024)
            segments.append(QByteArray());
        segments.last() += FakeOpenAIServer::contentEvent(piece);
    }
    FakeOpenAIServer::Answer endless = FakeOpenAIServer::streamedAnswer(segments);
    endless.segments.removeLast(); // no closing chunk
    endless.ending = FakeOpenAIServer::Ending::Stall;
    server.enqueue(endless);
    // The second answer, for the reload, is a single data line as long as
    // ServerSentEventParser::longestEvent that never ends. Both answers stall with the connection
    // open.
    FakeOpenAIServer::Answer endlessLine = FakeOpenAIServer::streamedAnswer(
        {"data: " + QByteArray(ServerSentEventParser::longestEvent, 'x')});
    endlessLine.segments.removeLast();
    endlessLine.ending = FakeOpenAIServer::Ending::Stall;
    server.enqueue(endlessLine);
    timeoutMs = 60'000; // what ends them is the limit, not the time-out
    streamer = OpenAIAnswerStreamer(environment());

    auto view = openPopup();
    ASSERT_TRUE(waitForNote(*view));
    // The first answer is kept up to exactly the limit and marked incomplete with the limit's own
    // message.
    EXPECT_EQ(notes(*view), QStringList{"The answer is incomplete: " + AnswerLimit::cutMessage()});
    EXPECT_EQ(view->conversation().transText().size(), AnswerLimit::longest);
    // Cutting the answer must also close the connection, which otherwise stays open because the
    // server stalls.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000)) << "the connection stayed open";
    for (QAbstractButton* button : answerButtons(*view))
        EXPECT_TRUE(button->isEnabled());
    while (view->drawsMore()) // the frames at once, rather than each after its interval
        view->renderFrame();
    // Waits out the scroll animation so the screenshot shows the note.
    QTest::qWait(PopupView::scrollAnimationMs); // down to the note
    EXPECT_TRUE(screenshot(*view, QStringLiteral("quillmoth-popup-answer-over-limit.png")));

    view->conversation().reloadAnswer();
    // The endless line yields no text at all, so it reads as a failure ("No answer"), not as an
    // incomplete answer. Its connection must be closed too.
    const QStringList noAnswer{"No answer: " + ChatStreamReader::eventTooLongMessage()};
    EXPECT_TRUE(QTest::qWaitFor([&] { return notes(*view) == noAnswer; }, 10000))
        << notes(*view).join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000)) << "the connection stayed open";
}

TEST_F(PopupServiceTest, ARedirectToAnotherPortIsNotFollowedAndIsNamed)
{
    trustLoopbackCertificate();
    FakeOpenAIServer first(loopbackServerTls());
    FakeOpenAIServer second(loopbackServerTls());
    // The redirect points at a second TLS server on another port, which would answer if it were
    // reached.
    const QByteArray elsewhere = "https://127.0.0.1:" + QByteArray::number(second.port()) + "/v1/chat/completions";
    first.enqueue(FakeOpenAIServer::redirect(307, elsewhere));
    second.enqueue(FakeOpenAIServer::chatAnswer({"stolen"}));
    ServiceEnvironment secure = environment();
    secure.scheme = QStringLiteral("https");
    secure.port = first.port();
    streamer = OpenAIAnswerStreamer(secure);
    auto view = openPopup();
    ASSERT_TRUE(waitForNote(*view));
    // The note names the redirect target. The first server saw one request and the second none, so
    // the redirect was not followed.
    EXPECT_TRUE(notes(*view).first().contains(QString::fromLatin1(elsewhere))) << notes(*view).first().toStdString();
    EXPECT_EQ(first.requests().size(), 1);
    EXPECT_TRUE(second.requests().isEmpty());
}

TEST_F(PopupServiceTest, WithoutAKeyNothingIsSentAndTheSettingsFileIsNamed)
{
    // With an empty key nothing is sent, though an answer is queued. The note tells where to put
    // the key.
    settings.set(Keys::OpenAIAPIKey, QString());
    server.enqueue(FakeOpenAIServer::chatAnswer({"unreached"}));
    auto view = openPopup();
    ASSERT_TRUE(waitForNote(*view));
    EXPECT_EQ(notes(*view),
              QStringList{QStringLiteral("No answer: No API key is set. Add your key as "
                                         "\"OpenAIAPIKey\" to the settings file ")
                          + settings.filePath() + QLatin1Char('.')});
    EXPECT_TRUE(server.requests().isEmpty());
    // Nothing arrived: nothing to copy, share, keep, insert or read aloud.
    for (QAbstractButton* button : answerButtons(*view))
        EXPECT_FALSE(button->isEnabled());
    // No text arrived, so ▶ is disabled as well.
    EXPECT_FALSE(lastBubble(*view)->playButton()->isEnabled());
    EXPECT_TRUE(screenshot(*view, QStringLiteral("quillmoth-popup-no-key.png")));
}

TEST_F(PopupServiceTest, ARefusedKeyARateLimitAndAServiceFaultReadDifferently)
{
    const auto refusal = [](int status, const QByteArray& reason, const QByteArray& message) {
        return FakeOpenAIServer::plainAnswer(status, reason, "application/json",
                                             R"({"error":{"message":")" + message + R"("}})");
    };
    server.enqueue(refusal(401, "Unauthorized", "Incorrect API key provided."));
    server.enqueue(refusal(429, "Too Many Requests", "Rate limit reached."));
    server.enqueue(refusal(500, "Internal Server Error", "The server had an error."));
    auto view = openPopup();
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        // Each later round reloads, and the server's next queued refusal answers it.
        if (i > 0)
            view->conversation().reloadAnswer();
        // The previous note stays visible until the reload's answer replaces it, so each round
        // waits for a note not seen before.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !notes(*view).isEmpty() && !shown.contains(notes(*view).first()); }, 10000));
        shown.append(notes(*view).first());
    }
    // 401, 429 and 500 each get their own wording and advice, followed by the service's message.
    EXPECT_EQ(
        shown,
        (QStringList{QStringLiteral("No answer: The service did not accept the API key (HTTP status 401 "
                                    "Unauthorized). Check \"OpenAIAPIKey\" in the settings file ")
                         + settings.filePath() + QStringLiteral(". The service says: Incorrect API key provided."),
                     QStringLiteral("No answer: The service is limiting requests (HTTP status 429 Too Many "
                                    "Requests). Wait a moment and try again. The service says: Rate limit "
                                    "reached."),
                     QStringLiteral("No answer: The service had a fault (HTTP status 500 Internal Server "
                                    "Error). Try again later. The service says: The server had an error.")}));
}

// ▶ on an answer whose speech the service refuses (a server without a speech endpoint answers
// 404), or that never reaches the service: the pop-up says why, worded as a failed answer is, and the
// button is idle again, so that a second press asks again.
TEST_F(PopupServiceTest, ASpeechFailureIsShownAndPlayCanBePressedAgain)
{
    const quint16 refusing = FakeOpenAIServer::refusingPort();
    const struct {
        const char* name;
        // The answer is enqueued twice because ▶ is pressed twice and each press makes one speech
        // request.
        std::optional<FakeOpenAIServer::Answer> answer; // none: nothing listens where speech goes
        QString shown;
    } cases[] = {
        {"a refused key",
         FakeOpenAIServer::plainAnswer(
             401, "Unauthorized", "application/json",
             R"({"error":{"message":"Incorrect API key provided.","type":"invalid_request_error"}})"),
         "Not read aloud: The service did not accept the API key (HTTP status 401 Unauthorized). Check "
         "\"OpenAIAPIKey\" in the settings file "
             + settings.filePath() + ". The service says: Incorrect API key provided."},
        {"no speech endpoint, in the service's words",
         FakeOpenAIServer::plainAnswer(404, "Not Found", "application/json", kNoSpeechEndpoint),
         "Not read aloud: Invalid URL (POST /v1/audio/speech)"},
        {"no speech endpoint, without words",
         FakeOpenAIServer::plainAnswer(404, "Not Found", "text/plain", "404 page not found"),
         "Not read aloud: HTTP status 404 Not Found"},
        {"silence", FakeOpenAIServer::Answer{{}, FakeOpenAIServer::Ending::Stall},
         "Not read aloud: The request timed out: nothing came from 127.0.0.1 for 0.3 s."},
        {"a refused connection", std::nullopt,
         QStringLiteral("Not read aloud: The connection to 127.0.0.1:%1 was refused.").arg(refusing)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype asked = server.requests().size();
        server.enqueue(FakeOpenAIServer::chatAnswer({"Read this."}));
        ServiceEnvironment speaking = environment();
        speaking.timeout = std::chrono::milliseconds(300);
        if (c.answer) {
            server.enqueue(*c.answer);
            server.enqueue(*c.answer);
        } else {
            // Only speech goes to the refusing port. The answer still comes from the fixture's
            // server through the streamer.
            speaking.port = refusing;
        }
        auto view = openSpeakingPopup(speaking, false);
        ASSERT_TRUE(waitForAnswer(*view, QStringLiteral("Read this.")));
        AnswerBubble* bubble = lastBubble(*view);
        // isLoadingChanged fires when loading starts and again when it stops, so each press adds
        // two signals; press n is done at 2·n.
        QSignalSpy loading(&view->speech(), &PopupSpeechController::isLoadingChanged);
        for (int press = 1; press <= 2; ++press) {
            QTest::mouseClick(bubble->playButton(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return loading.size() == 2 * press; }, 10000)) << "press " << press;
            EXPECT_EQ(view->speechFailure(), c.shown);
            EXPECT_TRUE(view->playerRow()->isVisible());
            // After a failure no player is created and no message stays active. ▶ is enabled again
            // with its activity indicator hidden, so a second press asks again.
            EXPECT_EQ(view->findChild<AudioPlayerView*>(), nullptr) << "no sound to play";
            EXPECT_EQ(view->activeSpeechMessageId(), std::nullopt);
            EXPECT_TRUE(bubble->playButton()->isEnabled());
            EXPECT_FALSE(bubble->playButton()->findChild<ActivityIndicator*>()->isVisible());
        }
        if (c.answer) {
            // Three requests: the answer, and one speech request for each press. The
            // refused-connection case sends speech elsewhere and is not counted.
            EXPECT_EQ(server.requests().size(), asked + 3); // the answer, and speech twice
        }
        if (&c == &cases[0]) {
            EXPECT_TRUE(screenshot(*view, QStringLiteral("quillmoth-popup-speech-refused.png")));
        }
    }
}

// The bar's Read Aloud opens a read-aloud pop-up that speaks at once: its failure is told above a
// player that stands idle.
TEST_F(PopupServiceTest, AReadAloudPopupTellsItsFailureAboveAnIdlePlayer)
{
    server.enqueue(FakeOpenAIServer::plainAnswer(404, "Not Found", "application/json", kNoSpeechEndpoint));
    // A read-aloud pop-up asks for speech at once. The only request the server sees is the speech
    // POST, with no chat request.
    auto view = openSpeakingPopup(environment(), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->speechFailure().isEmpty(); }, 10000));
    EXPECT_EQ(view->speechFailure(), QStringLiteral("Not read aloud: Invalid URL (POST /v1/audio/speech)"));
    ASSERT_EQ(server.requests().size(), 1);
    expectJsonPost(server.requests()[0], "/v1/audio/speech");
    // Unlike a failed ▶ in a normal pop-up, the read-aloud pop-up has a player. After the failure
    // it stays idle: loading row hidden, player row shown.
    auto* player = view->findChild<AudioPlayerView*>();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(view->speech().isLoading());
    EXPECT_FALSE(player->findChild<QWidget*>(QStringLiteral("loadingRow"))->isVisible());
    EXPECT_TRUE(player->findChild<QWidget*>(QStringLiteral("playerRow"))->isVisible());
    EXPECT_TRUE(screenshot(*view, QStringLiteral("quillmoth-popup-read-aloud-failed.png")));
}

} // namespace
