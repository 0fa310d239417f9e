// Closing a pop-up whose speech plays into a real sound server (QAudioSink on the run's own
// PulseAudio): while it plays, after it ended, while it loads, and many times in a row. The program
// must live on, and the pop-up's audio stream must be gone from the server once it is closed.
#include "answer/DedicatedWindows.h"
#include "answer/PopupView.h"
#include "answer/QuietServices.h"
#include "audio/AudioPlayerView.h"
#include "audio/Mp3Fixture.h"
#include "shared/CloseButtonStyle.h"

#include "fakes/FakeUrlOpener.h"
#include "fakes/ScriptedAnswerStreamer.h"
#include "support/PrivateSoundServer.h"
#include "windows/WindowsFixture.h"

#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {
[[maybe_unused]] const bool kServer = PrivateSoundServer::install();

class SpeechCloseTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        if (!PrivateSoundServer::running)
            GTEST_SKIP() << "pulseaudio is not installed";
        screens.mouse = {500, 300};
    }

    // The read-aloud pop-up, its speech asked for as it appeared and not yet delivered.
    PopupView* showReadAloudPopup()
    {
        const qsizetype asked = pendingSpeech.size();
        windows.showPopup(QStringLiteral("Read this aloud"), LLMAction(LLMAction::Kind::respondToThis), true, true);
        auto* popup = qobject_cast<PopupView*>(manager.windowCtr()->window()->contentView());
        EXPECT_TRUE(QTest::qWaitFor([&] { return pendingSpeech.size() > asked; }));
        return popup;
    }

    // Hands the oldest waiting speech request its audio: `seconds` of tone.
    void deliverSpeech(double seconds)
    {
        ASSERT_FALSE(pendingSpeech.isEmpty());
        const QString path = makeToneMp3(home.path({}), QStringLiteral("speech-%1.mp3").arg(++made), seconds);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        pendingSpeech.takeFirst()({.audio = file.readAll()});
    }

    static AudioPlayerView* player(PopupView* popup) { return popup->findChild<AudioPlayerView*>(); }

    // Waits until the pop-up's player is heard on the sound server.
    static bool playsAudibly(PopupView* popup)
    {
        return QTest::qWaitFor([&] { return player(popup) && player(popup)->audioPlayer().currentTime() > 0.1; },
                               10'000)
            && PrivateSoundServer::playingStreams() == 1;
    }

    // Closes the pop-up with its own close button, as the user does, and lets every deferred delete run.
    void closeWithItsButton(PopupView* popup)
    {
        QPointer<PopupView> watched(popup);
        QTest::mouseClick(popup->closeButton(), Qt::LeftButton);
        EXPECT_EQ(manager.windowCtr(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 5000));
    }

    static bool audioReleased()
    {
        return QTest::qWaitFor([] { return PrivateSoundServer::playingStreams() == 0; }, 5000);
    }

    ScriptedAnswerStreamer streamer;
    FakeUrlOpener opener;
    QList<std::function<void(SpeechAudio)>> pendingSpeech;
    int made = 0;
    AnswerActionFakes answerActions;
    DedicatedWindows windows{services()};

private:
    DedicatedWindowServices services()
    {
        DedicatedWindowServices s = quietDedicatedWindowServices(manager, settings, screens, streamer, opener,
                                                                 home.path({}), answerActions);
        s.speechAudio = [this](const QString&, std::function<void(SpeechAudio)> done) {
            pendingSpeech.append(std::move(done));
        };
        return s;
    }
};

TEST_F(SpeechCloseTest, ClosingWhilePlayingStopsTheAudio)
{
    PopupView* popup = showReadAloudPopup();
    deliverSpeech(5);
    ASSERT_TRUE(playsAudibly(popup));

    closeWithItsButton(popup);
    EXPECT_TRUE(audioReleased());
}

TEST_F(SpeechCloseTest, ClosingAfterTheSpeechEnded)
{
    PopupView* popup = showReadAloudPopup();
    deliverSpeech(0.5);
    ASSERT_TRUE(playsAudibly(popup));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player(popup)->audioPlayer().isPlaying(); }, 10'000));

    closeWithItsButton(popup);
    EXPECT_TRUE(audioReleased());
}

TEST_F(SpeechCloseTest, ClosingWhileLoadingAndTheAudioArrivingAfterwards)
{
    PopupView* popup = showReadAloudPopup();
    ASSERT_TRUE(popup->speech().isLoading());
    closeWithItsButton(popup);

    deliverSpeech(1);
    QTest::qWait(300); // the file is written on the pool and handed back to a pop-up that is gone
    EXPECT_EQ(PrivateSoundServer::playingStreams(), 0);
}

// A new request hides the player without pausing it: the earlier speech plays on under the loading row.
TEST_F(SpeechCloseTest, ClosingWhileTheNextSpeechLoadsAndTheFirstStillPlays)
{
    PopupView* popup = showReadAloudPopup();
    deliverSpeech(5);
    ASSERT_TRUE(playsAudibly(popup));
    popup->speech().startSpeech(QStringLiteral("Something else"));
    ASSERT_TRUE(player(popup)->audioPlayer().isPlaying());

    closeWithItsButton(popup);
    EXPECT_TRUE(audioReleased());
    deliverSpeech(1);
    QTest::qWait(300);
}

TEST_F(SpeechCloseTest, TenPopupsWithSpeechInARow)
{
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        PopupView* popup = showReadAloudPopup();
        deliverSpeech(3);
        ASSERT_TRUE(playsAudibly(popup));
        if (round % 2 == 0) {
            closeWithItsButton(popup);
            ASSERT_TRUE(audioReleased());
        }
        // Odd rounds leave the pop-up playing: the next one replaces it.
    }
    manager.closePanel();
    EXPECT_TRUE(audioReleased());
}

TEST_F(SpeechCloseTest, ClosingThePlayerWindowWhilePlaying)
{
    const QString tone = makeToneMp3(home.path({}), QStringLiteral("window.mp3"), 5);
    QFile file(tone);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    windows.showAudioPlayerWindow(file.readAll());
    QPointer<AudioPlayerView> view = qobject_cast<AudioPlayerView*>(manager.windowCtr()->window()->contentView());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->audioPlayer().currentTime() > 0.1; }, 10'000));
    ASSERT_EQ(PrivateSoundServer::playingStreams(), 1);

    manager.closePanel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 5000));
    EXPECT_TRUE(audioReleased());
}

} // namespace
