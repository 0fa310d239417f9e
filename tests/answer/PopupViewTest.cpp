/*
 * Drives the answer pop-up end to end, with fakes standing in for the answer streamer, URL opener,
 * audio engine and timers, and checks what it shows. Each test builds a view through the fixture,
 * feeds text to a scripted request, lets frames render, then reads back the bubbles, message area,
 * toolbar and player. Requests are indexed in the order the view made them: 0 for the first
 * question, 1 for a follow-up or a reload. Some tests also save screenshots to the temporary
 * directory, three of them under a dark palette.
 */
#include "answer/PopupView.h"
#include "answer/AnswerStreamer.h"
#include "answer/MessageBubbles.h"
#include "answer/QuietServices.h"
#include "answer/SampleAnswer.h"
#include "audio/SpeechFile.h"
#include "markdown/MarkdownView.h"
#include "shared/CloseButtonStyle.h"
#include "shared/ColorTheme.h"
#include "shared/CustomCodeSyntaxHighlighter.h"
#include "shared/SettingsStore.h"
#include "widgets/TextInputView.h"

#include "fakes/FakeAudioEngine.h"
#include "fakes/FakeUrlOpener.h"
#include "fakes/ManualProgressTimer.h"
#include "fakes/ScriptedAnswerStreamer.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The application's palette dark, as a screenshot shows the pop-up, while it lives.
class DarkPalette {
public:
    // Keeps the current application palette so that the destructor can put it back.
    DarkPalette()
        : m_saved(QApplication::palette())
    {
        // Only four roles are set; the rest keep the values a default-constructed palette has.
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(30, 30, 36));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Base, QColor(40, 40, 48));
        QApplication::setPalette(dark);
    }
    // Restores the saved palette, so a test that holds one of these leaves no dark palette behind
    // for the next test.
    ~DarkPalette() { QApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

// Each test gets a fresh temporary home, settings file, scripted streamer and set of fakes. The
// fakes are handed to the view through its services, so the test can inspect them afterwards.
class PopupViewTest : public ::testing::Test {
protected:
    // The settings are built from a path inside `home`, which works because `home` is declared
    // first and members are initialised in declaration order.
    PopupViewTest()
        : settings(home.path(QStringLiteral("settings.json")))
    {
        // Every test in this fixture runs under the dark colour scheme.
        ColorTheme::setColorScheme(ColorTheme::Scheme::Dark);
    }

    // Builds a pop-up for `text`: a summarize action by default, or a respond-to-this action in
    // read-aloud mode. The same flag is passed for both boolean arguments.
    std::unique_ptr<PopupView> makeView(bool readAloudOnly = false,
                                        const QString& text = QStringLiteral("The selected text"))
    {
        // Feature-usage names are collected in `events` and panel closes are counted in `closes`,
        // so tests can assert on both. Audio engines and timers come from the fakes.
        PopupServices services = quietPopupServices(streamer, settings, opener);
        services.logFeatureUsage = [this](const QString& name) { events.append(name); };
        services.closePanel = [this] { ++closes; };
        services.player.engines = files.factory();
        services.player.timers = timers.factory();
        const LLMAction action = readAloudOnly ? LLMAction(LLMAction::Kind::respondToThis)
                                               : LLMAction(LLMAction::Kind::summarize);
        return std::make_unique<PopupView>(std::move(services), text, action, readAloudOnly, readAloudOnly,
                                           std::make_unique<CustomCodeSyntaxHighlighter>());
    }

    // A view for `text` shown as a child of `host`, so that its size is not held to the small offscreen
    // screen.
    std::unique_ptr<PopupView> hostedView(QWidget& host, const QString& text)
    {
        auto view = makeView(false, text);
        // The host must outlive the returned pointer. Otherwise, as a Qt parent, it would delete a
        // child that the pointer still owns.
        view->setParent(&host);
        host.show();
        view->show();
        return view;
    }

    // Delivers a piece and lets one frame be drawn.
    void send(PopupView& view, int request, const QString& piece)
    {
        // Each piece goes to the request made at index `request`, in order, before a frame is
        // awaited.
        streamer.requests[request].send(piece);
        nextFrame(view);
    }

    static void nextFrame(PopupView& view)
    {
        // Pending events are handled first. Then the wait is for a later frame, since the spy only
        // counts frames emitted after it exists. If no frame comes within one second the wait just
        // ends without failing.
        QCoreApplication::processEvents();
        QSignalSpy frames(&view, &PopupView::frameRendered);
        frames.wait(1000);
    }

    static AnswerBubble* lastBubble(PopupView& view)
    {
        // The newest message is the one the view last added, so this is the bubble that is
        // streaming or waiting.
        PopupConversation& c = view.conversation();
        return view.answerBubble(c.messageId(c.messageCount() - 1));
    }

    TempHome home;
    SettingsStore settings;
    ScriptedAnswerStreamer streamer;
    FakeUrlOpener opener;
    FakeAudioFiles files;
    ManualTimers timers;
    QStringList events;
    int closes = 0;
};

TEST_F(PopupViewTest, ShowsTheWaitingRowThenTheStreamedMarkdown)
{
    // Showing the view starts request 0 at once, so the request can be checked before any piece
    // arrives.
    auto view = makeView();
    view->show();
    ASSERT_EQ(streamer.requests.size(), 1);
    // The summarize action from makeView gives this model and a prompt that mentions summarizing.
    EXPECT_EQ(streamer.requests[0].model, QStringLiteral("gpt-4o"));
    EXPECT_TRUE(streamer.requests[0].promptTemplate.contains(QStringLiteral("Summarize")));
    AnswerBubble* bubble = lastBubble(*view);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->markdownView(), nullptr); // only the waiting row so far
    EXPECT_FALSE(view->followUpRow()->isVisible());

    // The heading is split across two pieces; the plain text "Hello\nworld" shows that they are
    // joined before being read as markdown.
    send(*view, 0, QStringLiteral("# Hel"));
    send(*view, 0, QStringLiteral("lo\n\nworld"));
    ASSERT_NE(bubble->markdownView(), nullptr);
    EXPECT_EQ(bubble->markdownView()->toPlainText(), QStringLiteral("Hello\nworld"));
    // The follow-up row appears only once answer text is shown.
    EXPECT_TRUE(view->followUpRow()->isVisible());
}

TEST_F(PopupViewTest, AReferenceLinkDefinedAfterItsUseWorksOnceTheAnswerEnds)
{
    auto view = makeView();
    view->show();
    send(*view, 0, QStringLiteral("See [the docs][d].\n\nMore text.\n\n[d]: https://example.com/docs\n"));
    MarkdownView* markdown = lastBubble(*view)->markdownView();
    // While the answer still streams, the definition below the use does not yet turn it into a
    // link.
    EXPECT_FALSE(markdown->toHtml().contains(QStringLiteral("https://example.com/docs")));
    streamer.requests[0].finish();
    QCoreApplication::processEvents();
    // After finish the link resolves, and the definition line itself leaves the shown text.
    EXPECT_TRUE(markdown->toHtml().contains(QStringLiteral("href=\"https://example.com/docs\"")));
    EXPECT_EQ(markdown->toPlainText(), QStringLiteral("See the docs.\nMore text."));
}

TEST_F(PopupViewTest, ALongCodeBlockCutWhileItStreamsIsDrawnWholeOnceTheAnswerEnds)
{
    auto view = makeView();
    view->show();
    const QString line = QStringLiteral("    int value = compute(value, 42); // ok\n");
    // Each piece is about a tenth of `longestJoin`, so the 31 code pieces together run to about
    // three times it. That is enough for the streamed block to be cut into several boxes.
    const QString piece = line.repeated(int(MarkdownView::longestJoin / 10 / line.size()));
    send(*view, 0, QStringLiteral("Here is the code:\n\n```cpp\n") + piece);
    for (int more = 0; more < 30; ++more)
        send(*view, 0, piece);
    send(*view, 0, QStringLiteral("```\n\nThat is all."));
    MarkdownView* markdown = lastBubble(*view)->markdownView();
    // Boxes of lines that do not wrap: a box begins where such a line has room above it.
    const auto codeBlocks = [markdown] {
        int count = 0;
        bool inCode = false;
        for (QTextBlock block = markdown->document()->begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            // Adds one when the block is code and it either follows non-code or has room above it.
            count += format.nonBreakableLines() && (!inCode || format.topMargin() > 0);
            inCode = format.nonBreakableLines();
        }
        return count;
    };
    ASSERT_GT(codeBlocks(), 1) << "cut while it streams";

    streamer.requests[0].finish();
    QCoreApplication::processEvents();
    ASSERT_TRUE(markdown->rendersMore()) << "joined again, a frame at a time";
    // All the while none of the answer shown goes, and the message area keeps its height and its scroll bar.
    const auto letters = [markdown] {
        const QString text = markdown->toPlainText();
        return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
    };
    // At most 1000 frames are waited, so a rendering that never ends fails the final check instead
    // of hanging.
    for (qsizetype frame = 0, shown = 0; markdown->rendersMore() && frame < 1000; ++frame) {
        // The number of non-space letters shown must never fall between frames.
        ASSERT_GE(letters(), shown) << "at frame " << frame;
        shown = letters();
        ASSERT_EQ(view->messageArea()->height(), PopupView::maximumTextHeight) << "at frame " << frame;
        ASSERT_TRUE(view->messageArea()->verticalScrollBar()->isVisible()) << "at frame " << frame;
        nextFrame(*view);
    }
    EXPECT_FALSE(markdown->rendersMore());
    EXPECT_EQ(codeBlocks(), 1);
    EXPECT_TRUE(markdown->toPlainText().endsWith(QStringLiteral("That is all.")));
}

TEST_F(PopupViewTest, MessageAreaFollowsTheContentUpTo600)
{
    auto view = makeView();
    view->show();
    // The waiting row alone gives a height between 40 and 200, and the message area takes exactly
    // that height, truncated to a whole number.
    const double waiting = view->textHeight();
    EXPECT_GT(waiting, 40);
    EXPECT_LT(waiting, 200);
    EXPECT_EQ(view->messageArea()->height(), int(waiting));

    // A 6000-character answer is more than the cap allows, so the height stops at
    // `maximumTextHeight` and the rest scrolls.
    send(*view, 0, sampleMarkdownAnswer(6000));
    EXPECT_EQ(view->textHeight(), PopupView::maximumTextHeight);
    QScrollBar* bar = view->messageArea()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); })); // kept at the end while pieces arrive

    // Scrolled up by the user once the view has come to rest: the next piece brings it down again, gliding.
    QTest::qWait(PopupView::scrollAnimationMs + 100);
    bar->setValue(0);
    QList<int> passed; // the places the scroll passed on its way, however slowly its frames come
    const QMetaObject::Connection following = QObject::connect(bar, &QScrollBar::valueChanged,
                                                               [&passed](int value) { passed.append(value); });
    send(*view, 0, QStringLiteral(" More"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }));
    QObject::disconnect(following);
    // A value strictly between 0 and the maximum shows that the scroll moved through the middle
    // rather than jumping.
    EXPECT_TRUE(std::any_of(passed.cbegin(), passed.cend(), [bar](int value) {
        return value > 0 && value < bar->maximum();
    })) << "it glides down";
    send(*view, 0, QStringLiteral("\n\nMore text at the end."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }));
}

TEST_F(PopupViewTest, OnAShortScreenTheMessageAreaGivesWayAndTheToolbarStays)
{
    auto view = makeView();
    view->setMaximumHeight(500); // what the screen it opens on allows
    view->show();
    send(*view, 0, sampleMarkdownAnswer(6000));
    // On a 500-pixel screen the message area stays below its cap, so the pop-up's size hint still
    // fits.
    EXPECT_LT(view->textHeight(), PopupView::maximumTextHeight);
    EXPECT_GT(view->messageArea()->verticalScrollBar()->maximum(), 0) << "the rest of the answer scrolls";
    EXPECT_TRUE(view->followUpRow()->isVisible());
    EXPECT_LE(view->sizeHint().height(), 500);
    view->resize(view->sizeHint());
    QCoreApplication::processEvents();
    // The toolbar's rectangle, mapped into the view's coordinates, must lie wholly inside the
    // view.
    const QRect toolbar(view->toolbar()->mapTo(view.get(), QPoint(0, 0)), view->toolbar()->size());
    EXPECT_TRUE(view->rect().contains(toolbar));
}

TEST_F(PopupViewTest, RightToLeftAnswersAndQuestionsAreLaidOutByTheirOwnLetters)
{
    auto view = makeView();
    view->show();
    // A single right-to-left word in mostly English text is enough for the whole answer to be laid
    // out right to left.
    send(*view, 0, QStringLiteral("English with one word \u05E9\u05DC\u05D5\u05DD"));
    AnswerBubble* first = lastBubble(*view);
    EXPECT_EQ(first->markdownView()->document()->defaultTextOption().textDirection(), Qt::RightToLeft);

    view->conversation().setFollowUpQuestion(QStringLiteral("Why?"));
    view->conversation().submitFollowUp();
    send(*view, 1, QStringLiteral("Plain English"));
    // The new answer takes its own direction, and the earlier one keeps right to left.
    EXPECT_EQ(lastBubble(*view)->markdownView()->document()->defaultTextOption().textDirection(), Qt::LeftToRight);
    EXPECT_EQ(first->markdownView()->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
}

TEST_F(PopupViewTest, OnlyTheLastAnswerWaitsAndEarlierAnswersKeepTheirText)
{
    auto view = makeView();
    view->show();
    send(*view, 0, QStringLiteral("First **answer**"));
    auto* input = view->followUpRow()->findChild<TextInputView*>();
    ASSERT_NE(input, nullptr);
    input->setText(QStringLiteral("And then?"));
    // Return is pressed in the line edit inside the text input, which submits the follow-up.
    QTest::keyClick(input->findChild<QLineEdit*>(), Qt::Key_Return);
    nextFrame(*view);

    // The first answer is now followed by two more messages.
    ASSERT_EQ(view->conversation().messageCount(), 3);
    // The question appears once in the text of request 1.
    EXPECT_EQ(streamer.requests[1].text.count(QStringLiteral("And then?")), 1);
    EXPECT_TRUE(input->text().isEmpty());
    AnswerBubble* first = view->answerBubble(view->conversation().messageId(0));
    // The bold markers are rendered, so the first answer's plain text loses them.
    EXPECT_EQ(first->markdownView()->toPlainText(), QStringLiteral("First answer"));
    // Only the new answer is waiting, without any markdown view yet.
    EXPECT_EQ(lastBubble(*view)->markdownView(), nullptr);
}

TEST_F(PopupViewTest, AFailureBeforeAnyPieceReplacesTheWaitingRow)
{
    auto view = makeView();
    view->show();
    streamer.requests[0].fail(QStringLiteral("Incorrect API key provided"));
    QCoreApplication::processEvents(); // the end of a request is drawn at once
    bool shown = false;
    for (QLabel* label : lastBubble(*view)->findChildren<QLabel*>())
        shown |= label->isVisible() && label->text().contains(QStringLiteral("Incorrect API key provided"));
    EXPECT_TRUE(shown);
}

TEST_F(PopupViewTest, TheServicesWordsAfterAPartialAnswerAreShownAsTheyAre)
{
    auto view = makeView();
    view->show();
    send(*view, 0, QStringLiteral("Partial"));
    // The message looks like HTML, so it shows whether the label would read it as markup.
    const QString message = QStringLiteral("<b>upstream</b> closed &amp; gone");
    streamer.requests[0].fail(message);
    QCoreApplication::processEvents();
    QLabel* shown = nullptr;
    for (QLabel* label : lastBubble(*view)->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().contains(message))
            shown = label;
    }
    ASSERT_NE(shown, nullptr);
    // Plain-text format means the tags appear literally and are never turned into formatting.
    EXPECT_EQ(shown->textFormat(), Qt::PlainText) << "never read as HTML";
}

// An answer wraps at the width of the message area, which changes as the scroll bar comes and goes. An
// answer the waiting row replaced is not laid out again (that would cost as much as it is long): the
// answer that replaces it in turn takes the width then.
TEST_F(PopupViewTest, AReplacedAnswerIsNotLaidOutAgainWhenTheWidthChanges)
{
    // A bubble is built on its own, outside any pop-up, so that its widths can be set directly.
    AnswerBubble bubble(QUuid::createUuid());
    bubble.setContentWidth(400);
    bubble.showAnswer(QStringLiteral("First answer"), 1);
    MarkdownView* markdown = bubble.markdownView();
    ASSERT_NE(markdown, nullptr);
    // The wrap width is 16 less than the content width: 400 gives 384, then 380 gives 364.
    EXPECT_EQ(markdown->lineWrapColumnOrWidth(), 384);
    bubble.setContentWidth(380);
    EXPECT_EQ(markdown->lineWrapColumnOrWidth(), 364);

    bubble.showWaiting(QStringLiteral("Thinking ..."));
    // While waiting, a new width of 420 is stored but the hidden answer keeps 364.
    bubble.setContentWidth(420);
    EXPECT_EQ(markdown->lineWrapColumnOrWidth(), 364);
    bubble.showAnswer(QStringLiteral("Second answer"), 2);
    // Showing the next answer applies the stored width: 420 − 16 = 404.
    EXPECT_EQ(markdown->lineWrapColumnOrWidth(), 404);
    EXPECT_EQ(markdown->toPlainText(), QStringLiteral("Second answer"));
}

TEST_F(PopupViewTest, ReloadButtonAsksTheFirstQuestionAgainAndCloseClosesThePanel)
{
    auto view = makeView();
    view->show();
    send(*view, 0, QStringLiteral("Answer"));
    auto buttons = view->toolbar()->findChildren<QAbstractButton*>();
    // Five buttons are expected in the toolbar, and the third one is reload.
    ASSERT_EQ(buttons.size(), 5);
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    // The click is logged as exactly one feature-usage event.
    EXPECT_EQ(events, QStringList{QStringLiteral("clicked_on_reload_answer")});
    ASSERT_EQ(streamer.requests.size(), 2);
    // Reload starts request 1 and cancels request 0.
    EXPECT_TRUE(streamer.requests[0].isCancelled());

    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);

    view->hide(); // leaving the screen ends the running request
    EXPECT_TRUE(streamer.requests[1].isCancelled());
}

TEST_F(PopupViewTest, ReadAloudPopupShowsTheTextAndPlayerOnly)
{
    auto view = makeView(true, QStringLiteral("Read this aloud"));
    view->show();
    // A read-aloud pop-up sends no request to the streamer.
    EXPECT_TRUE(streamer.requests.isEmpty());
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("READALOUDMESSAGE")), nullptr);
    EXPECT_TRUE(view->playerRow()->isVisible());
    EXPECT_TRUE(view->toolbar()->findChildren<QAbstractButton*>().isEmpty());
    EXPECT_FALSE(view->followUpRow()->isVisible());
}

// However long the selection, the pop-up opens with a head of it laid out, and the rest comes a piece
// a frame as it is scrolled to, in order, every character of it.
TEST_F(PopupViewTest, AReadAloudSelectionIsLaidOutAsFarAsItIsScrolled)
{
    QString text;
    // Builds at least 60,000 characters of sentences, with a line break after every seventh
    // sentence.
    for (int line = 0; text.size() < 60'000; ++line)
        text += QStringLiteral("Line %1 of a long selection, read aloud in the end. ").arg(line)
            + (line % 7 == 6 ? QStringLiteral("\n") : QString());
    text += QStringLiteral("😀") + QString(3'000, QChar(0x0301)); // no space to cut at
    auto view = makeView(true, text);
    view->show();
    QCoreApplication::processEvents();
    auto* box = view->findChild<ReadAloudTextBox*>();
    ASSERT_NE(box, nullptr);
    // At first only a head is shown, at most four pieces long, and it is the start of the text.
    EXPECT_LE(box->shownText().size(), 4 * ReadAloudTextBox::pieceLength) << "a head, not the whole";
    EXPECT_TRUE(text.startsWith(box->shownText()));
    for (int frame = 0; frame < 10; ++frame) // the head fills the pop-up's height, and no more
        nextFrame(*view);
    // After ten frames less than a quarter of the text is shown.
    EXPECT_LT(box->shownText().size(), text.size() / 4);
    QCoreApplication::processEvents(); // the layout of the last piece
    view->grab().save(QDir::temp().filePath(QStringLiteral("quillmoth-popup-read-aloud-head.png")));

    QScrollBar* bar = view->messageArea()->verticalScrollBar();
    // Scrolling to the bottom each frame, for at most 1000 steps, pulls in the rest piece by
    // piece.
    for (int step = 0; step < 1000 && !box->showsAll(); ++step) {
        bar->setValue(bar->maximum());
        nextFrame(*view);
    }
    EXPECT_TRUE(box->showsAll());
    EXPECT_EQ(box->shownText(), text);
    QString pieces;
    for (const QLabel* piece : box->findChildren<QLabel*>()) {
        // Each label holds at most one piece plus one leading character, which `mid(1)` drops
        // below.
        EXPECT_LE(piece->text().size(), ReadAloudTextBox::pieceLength + 1) << "with its direction mark";
        pieces += piece->text().mid(1);
    }
    // Joined in order, the pieces give back the whole text, with line breaks ignored on both
    // sides.
    EXPECT_EQ(pieces.remove(u'\n'), QString(text).remove(u'\n'));
}

// An answer's player lives while its file is there: a new request removes it, which releases its
// model and silences it, and the next file gets a new one.
TEST_F(PopupViewTest, ANewSpeechRequestRemovesThePlayerAndItsAudio)
{
    std::function<void(SpeechAudio)> deliver;
    PopupServices services = quietPopupServices(streamer, settings, opener);
    // The speech callback is only stored, so each call to `deliver` decides when the audio
    // arrives.
    services.speechAudio = [&](const QString&, std::function<void(SpeechAudio)> done) { deliver = std::move(done); };
    services.player.engines = files.factory();
    services.player.timers = timers.factory();
    PopupView view(std::move(services), QStringLiteral("text"), LLMAction(LLMAction::Kind::summarize), false, false,
                   std::make_unique<CustomCodeSyntaxHighlighter>());
    view.show();
    auto speak = [&](const QString& text) {
        // A fake sound is registered for the file written from these bytes, so it starts when the
        // player opens that file.
        const auto sound = files.add(*SpeechFile::writeSpeechFile("mp3", text), 10);
        view.speech().startSpeech(text);
        deliver({.audio = QByteArrayLiteral("mp3")});
        // The wait gives the player up to five seconds to start the fake sound.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sound->playing; }, 5000));
        return sound;
    };

    const auto first = speak(QStringLiteral("first"));
    // A QPointer becomes null when the widget is deleted, which is how the removal is observed.
    QPointer<AudioPlayerView> firstPlayer = view.findChild<AudioPlayerView*>();
    ASSERT_NE(firstPlayer, nullptr);

    // The second request comes before any audio for it, and that alone removes the first player.
    view.speech().startSpeech(QStringLiteral("second"));
    EXPECT_TRUE(firstPlayer.isNull());
    EXPECT_FALSE(first->playing);
    // The first sound's engine is released exactly once.
    EXPECT_EQ(first->enginesReleased, 1);
    EXPECT_FALSE(view.playerRow()->isVisible());

    const auto second = speak(QStringLiteral("second"));
    EXPECT_NE(view.findChild<AudioPlayerView*>(), nullptr);
    EXPECT_TRUE(view.playerRow()->isVisible());

    // Leaving the screen silences it.
    view.hide();
    EXPECT_FALSE(second->playing);
}

TEST_F(PopupViewTest, ALongAnswerArrivingAtOnceIsDrawnOverSeveralFramesAndEndsWhole)
{
    auto view = makeView();
    view->show();
    // The answer is twenty times the longest step, with a marker at the end, so one frame cannot
    // draw it all.
    const QString answer = sampleMarkdownAnswer(20 * MarkdownView::longestStep) + QStringLiteral("The last words.");
    send(*view, 0, answer);
    MarkdownView* markdown = lastBubble(*view)->markdownView();
    EXPECT_TRUE(view->drawsMore());
    EXPECT_FALSE(markdown->toPlainText().contains(QStringLiteral("The last words.")));

    // Counting starts at 1 for the frame that `send` already waited for; the loop stops at 1000.
    int frames = 1;
    for (; view->drawsMore() && frames < 1000; ++frames)
        nextFrame(*view);
    // At least ten frames were needed before the marker was shown.
    EXPECT_GE(frames, 10);
    EXPECT_FALSE(view->drawsMore());
    EXPECT_TRUE(markdown->toPlainText().endsWith(QStringLiteral("The last words.")));
}

TEST_F(PopupViewTest, ScreenshotOfADeeplyNestedAnswer)
{
    const DarkPalette dark;
    QWidget host;
    auto view = hostedView(host, QStringLiteral("Nesting"));
    // A quote nested 1000 deep, then a list of 20 levels with two more spaces of indent for each
    // level.
    QString answer = QStringLiteral("Quotes a thousand deep:\n\n") + QStringLiteral("> ").repeated(1000)
        + QStringLiteral("the quoted text is kept\n\nA list twenty deep:\n\n");
    for (int level = 1; level <= 20; ++level)
        answer += QString(2 * (level - 1), u' ') + QStringLiteral("- level %1\n").arg(level);
    send(*view, 0, answer);
    streamer.requests[0].finish();
    nextFrame(*view);
    const QString shown = lastBubble(*view)->markdownView()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("the quoted text is kept")));
    EXPECT_TRUE(shown.contains(QStringLiteral("level 20")));
    // The size hint grows past the capped text height over several layout passes, so the test
    // waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->sizeHint().height() > PopupView::maximumTextHeight; }, 2000));
    // The fixed size lets `grab` draw the whole pop-up at its hinted height.
    view->setFixedSize(view->sizeHint());
    view->messageArea()->verticalScrollBar()->setValue(0);
    const QString path = QDir::temp().filePath(QStringLiteral("quillmoth-popup-deep-nesting.png"));
    EXPECT_TRUE(view->grab().save(path));
    // Destroys the view while the host and the palette still live.
    view.reset();
}

// The words an answer wrote in markup are shown as written, while it streams and once it ends.
TEST_F(PopupViewTest, RawHtmlInAnAnswerIsShownAsTheTextItIs)
{
    const DarkPalette dark;
    QWidget host;
    auto view = hostedView(host, QStringLiteral("Raw HTML"));
    const QString answer = QStringLiteral(
        "Use List<String> here and Map<K, V> there. Press <kbd>Enter</kbd> to send.\n\n"
        "<!-- a note to itself -->\n\n"
        "<div class=\"box\">\n  <p>Hello</p>\n</div>\n\n"
        "<script>alert(1)</script>\n\n"
        "A [real link](https://example.com) stays a link.");
    // The answer is sent in 16-character pieces, so tags and entities are split across pieces
    // while it streams.
    for (qsizetype at = 0; at < answer.size(); at += 16)
        send(*view, 0, answer.mid(at, 16));
    MarkdownView* markdown = lastBubble(*view)->markdownView();
    const QStringList shapes = {QStringLiteral("Use List<String> here and Map<K, V> there."),
                                QStringLiteral("Press <kbd>Enter</kbd> to send."),
                                QStringLiteral("<!-- a note to itself -->"),
                                QStringLiteral("<div class=\"box\">"),
                                QStringLiteral("  <p>Hello</p>"),
                                QStringLiteral("<script>alert(1)</script>")};
    for (const QString& shape : shapes)
        EXPECT_TRUE(markdown->toPlainText().contains(shape)) << "streaming: " << shape.toStdString();
    streamer.requests[0].finish();
    nextFrame(*view);
    // Line separators in the finished text are turned into newlines before the multi-line shapes
    // are matched.
    const QString shown = markdown->toPlainText().replace(QChar::LineSeparator, u'\n');
    for (const QString& shape : shapes)
        EXPECT_TRUE(shown.contains(shape)) << "finished: " << shape.toStdString();
    // Real markdown links still become links even though the raw tags are shown as text.
    EXPECT_TRUE(markdown->toHtml().contains(QStringLiteral("href=\"https://example.com\"")));
    view->setFixedSize(view->sizeHint());
    const QString path = QDir::temp().filePath(QStringLiteral("quillmoth-popup-raw-html.png"));
    EXPECT_TRUE(view->grab().save(path));
    view.reset();
}

TEST_F(PopupViewTest, ScreenshotOfALongAnswer)
{
    const DarkPalette dark;
    QWidget host;
    auto view = hostedView(host, QStringLiteral("Clear writing"));
    send(*view, 0, sampleMarkdownAnswer(3000));
    // The new message-area height reaches the pop-up's size through a few layout passes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->sizeHint().height() > PopupView::maximumTextHeight; }, 2000));
    // Fixing the size to the hint makes the screenshot hold the full height rather than the
    // offscreen limit.
    view->setFixedSize(view->sizeHint());
    const QString path = QDir::temp().filePath(QStringLiteral("quillmoth-popup-offscreen.png"));
    EXPECT_TRUE(view->grab().save(path));
    view.reset();
}

} // namespace
