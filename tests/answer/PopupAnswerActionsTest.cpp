/*
 * Tests a PopupView wired to its toolbar's answer actions through attachAnswerActions, with the
 * streamer, speech, audio and platform services all fakes. makeView builds the view from
 * PopupServices whose speechAudio records each text it is asked to speak and keeps the completion
 * in pendingSpeech, so the test chooses when and how speech ends. An answer arrives only when the
 * test calls send, finish or fail on the scripted request. Toolbar signals are emitted directly,
 * and results are read from the journal, the picker, the note store and the view's own state.
 */
#include "answer/PopupAnswerActions.h"

#include "answer/PopupView.h"
#include "shared/CustomCodeSyntaxHighlighter.h"
#include "shared/SettingsStore.h"

#include "answer/AnswerActionFakes.h"
#include "fakes/FakeAudioEngine.h"
#include "fakes/FakeUrlOpener.h"
#include "fakes/ManualProgressTimer.h"
#include "fakes/ScriptedAnswerStreamer.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An answer pop-up with its answer actions, every collaborator a fake.
class PopupAnswerActionsTest : public ::testing::Test, protected AnswerActionFakes {
protected:
    // readAloudOnly sets both the action and the view's two read-aloud flags: true gives a
    // respond-to-this pop-up that reads the selection aloud, false a spelling fix that streams an
    // answer.
    std::unique_ptr<PopupView> makeView(bool readAloudOnly, const QString& text = QStringLiteral("**Selected** text"))
    {
        PopupServices services{
            .streamer = streamer,
            .settings = settings,
            .logFeatureUsage = [this](const QString& name) { journal.add(QStringLiteral("event ") + name); },
            .speechAudio =
                [this](const QString& spoken, std::function<void(SpeechAudio)> done) {
                    spokenTexts.append(spoken);
                    // Only the latest completion is kept; each new speech request replaces the one
                    // before.
                    pendingSpeech = std::move(done);
                },
            .closePanel = [this] { journal.add(QStringLiteral("close")); },
            .player = AudioPlayerServices{.urlOpener = opener, .engines = files.factory(), .timers = timers.factory()},
        };
        const LLMAction action(readAloudOnly ? LLMAction::Kind::respondToThis : LLMAction::Kind::fixSpellingAndGrammar);
        auto view = std::make_unique<PopupView>(std::move(services), text, action, readAloudOnly, readAloudOnly,
                                                std::make_unique<CustomCodeSyntaxHighlighter>());
        // The notice callback is nullptr here, yet the terminal test still finds the notice on the
        // view itself.
        attachAnswerActions(*view,
                            {clipboard, picker, notes, accessibility,
                             [this](const QString& name) { journal.add(QStringLiteral("event ") + name); },
                             [this] { journal.add(QStringLiteral("close")); }, nullptr,
                             [this](const QString& failure) { journal.add(QStringLiteral("failed ") + failure); }});
        return view;
    }

    TempHome home;
    // Settings are stored in a file under the temporary home, so no test touches real settings.
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    ScriptedAnswerStreamer streamer;
    FakeUrlOpener opener;
    FakeAudioFiles files;
    ManualTimers timers;
    QStringList spokenTexts;
    std::function<void(SpeechAudio)> pendingSpeech;
};

TEST_F(PopupAnswerActionsTest, ToolbarActsOnTheLatestAnswerOnceItArrives)
{
    auto view = makeView(false);
    view->show();
    ASSERT_EQ(streamer.requests.size(), 1);

    // Still "Thinking": nothing to copy, share or keep.
    emit view->copyClicked();
    emit view->shareClicked();
    emit view->saveToNotesClicked();
    EXPECT_TRUE(journal.entries().isEmpty()) << journal.entries().join(QLatin1Char('|')).toStdString();

    // The answer comes in two pieces; the wait for its trailing newline shows both have been taken
    // in.
    streamer.requests[0].send(QStringLiteral("Fixed "));
    streamer.requests[0].send(QStringLiteral("*text*.\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->conversation().transText().endsWith(QLatin1Char('\n')); }));
    emit view->shareClicked();
    EXPECT_EQ(picker.shared, QStringList{QStringLiteral("Fixed text.")});
    EXPECT_EQ(picker.lastAnchor, view->toolbar());
    emit view->saveToNotesClicked();
    ASSERT_EQ(notes.notes.size(), 1);
    // The note's title quotes the selection as given, markdown included, while the body keeps the
    // answer's markdown without its newline.
    EXPECT_EQ(notes.notes[0].first, QStringLiteral("Prompt: **Selected** text"));
    EXPECT_EQ(notes.notes[0].second, QStringLiteral("Fixed *text*."));
    emit view->copyClicked();
    // Share leaves the pop-up open but saving closes it; copying then adds its event, the
    // clipboard write and a second "close".
    EXPECT_EQ(
        journal.entries(),
        (QStringList{QStringLiteral("event clicked_on_share_answer"), QStringLiteral("event answer_saved_to_notes"),
                     QStringLiteral("close"), QStringLiteral("event clicked_on_copy_answer"),
                     QStringLiteral("set Fixed text."), QStringLiteral("close")}));
}

TEST_F(PopupAnswerActionsTest, AnAnswerOfSeveralLinesForATerminalIsCopiedAndThePopupSaysSo)
{
    // The debian-xterm identity makes the insertion target a terminal.
    accessibility.setInsertionTarget({QStringLiteral("debian-xterm"), 0x2a});
    auto view = makeView(false);
    view->show();
    streamer.requests[0].send(QStringLiteral("touch one\n\ntouch two\n"));
    streamer.requests[0].finish();
    // Waiting until the request has ended means replace acts on the whole answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->conversation().isRequestRunning(); }));
    EXPECT_TRUE(view->notice().isEmpty());

    emit view->replaceClicked();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->notice().isEmpty(); }));
    EXPECT_EQ(view->notice(), QStringLiteral("Copied — paste it in the terminal yourself"));
    // The clipboard gets the plain text without its trailing newline, and the pop-up stays open.
    EXPECT_TRUE(journal.entries().contains(QStringLiteral("set touch one\n\ntouch two")));
    EXPECT_FALSE(journal.entries().contains(QStringLiteral("close")));
    // Saves an image of the pop-up to the temporary folder for viewing; nothing checks it.
    view->grab().save(QDir::temp().filePath(QStringLiteral("quillmoth-popup-terminal-notice.png")));
}

TEST_F(PopupAnswerActionsTest, APlayButtonSpeaksItsAnswerOnceAtATime)
{
    auto view = makeView(false);
    view->show();
    streamer.requests[0].send(QStringLiteral("**Loud** answer"));
    streamer.requests[0].finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->conversation().hasRep(); }));
    // The id of the last message, the answer.
    const QUuid answer = view->conversation().messageId(view->conversation().messageCount() - 1);

    emit view->playClicked(answer);
    // The markdown is stripped from what is spoken: "**Loud** answer" becomes "Loud answer".
    EXPECT_EQ(spokenTexts, QStringList{QStringLiteral("Loud answer")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->speech().isLoading(); }));
    EXPECT_EQ(view->activeSpeechMessageId(), answer);

    emit view->playClicked(answer); // ignored while loading
    EXPECT_EQ(spokenTexts.size(), 1);

    // A failure is told, and the button may be pressed again, which clears it.
    pendingSpeech({.failure = QStringLiteral("The service refused.")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->speech().isLoading(); }));
    EXPECT_EQ(view->activeSpeechMessageId(), std::nullopt);
    EXPECT_EQ(view->speechFailure(), QStringLiteral("Not read aloud: The service refused."));
    emit view->playClicked(answer);
    EXPECT_EQ(spokenTexts.size(), 2);
    EXPECT_TRUE(view->speech().isLoading());
    EXPECT_EQ(view->speechFailure(), QString());
}

TEST_F(PopupAnswerActionsTest, PlayIsInertWhileTheAnswerWaitsAndOnceItFailed)
{
    auto view = makeView(false);
    view->show();
    // The id is taken while the answer still waits, before any text has arrived.
    const QUuid answer = view->conversation().messageId(view->conversation().messageCount() - 1);
    emit view->playClicked(answer); // "Thinking ..."
    streamer.requests[0].fail(QStringLiteral("The service refused."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->conversation().failureOf(answer).isEmpty(); }));
    emit view->playClicked(answer);
    EXPECT_TRUE(spokenTexts.isEmpty()) << spokenTexts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(view->speech().isLoading());
    EXPECT_EQ(view->activeSpeechMessageId(), std::nullopt);

    // The reload makes a second request at index 1; playing with the earlier id then speaks the
    // new answer, so the id is kept across the reload.
    view->conversation().reloadAnswer();
    streamer.requests[1].send(QStringLiteral("Arrived"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->conversation().hasRep(); }));
    emit view->playClicked(answer);
    EXPECT_EQ(spokenTexts, QStringList{QStringLiteral("Arrived")});
}

TEST_F(PopupAnswerActionsTest, AReadAloudPopupSpeaksTheSelectionWhenItAppears)
{
    auto view = makeView(true);
    // Speech starts when the view is shown, not when it is built; it reads the selection without
    // markdown, makes no request and marks no message as playing.
    EXPECT_TRUE(spokenTexts.isEmpty());
    view->show();
    EXPECT_TRUE(streamer.requests.isEmpty());
    EXPECT_EQ(spokenTexts, QStringList{QStringLiteral("Selected text")});
    EXPECT_EQ(view->activeSpeechMessageId(), std::nullopt);
}

} // namespace
