/*
 * Tests the AudioPlayer model against fake sound files and progress timers that fire only when a
 * test asks. Loading sets only the duration. Play starts the sound and a single progress timer.
 * Each timer tick copies the sound's position into currentTime and checks whether the sound still
 * plays, stopping the timer when it does not. Pause, end of file, loading another file and
 * destroying the player each stop the sound and the timer.
 */
#include "audio/AudioPlayer.h"
#include "fakes/FakeAudioEngine.h"
#include "fakes/ManualProgressTimer.h"
#include "support/LogCapture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
const QString kFirst = QStringLiteral("/speech/first.mp3");
const QString kSecond = QStringLiteral("/speech/second.mp3");

class AudioPlayerTest : public ::testing::Test {
protected:
    // Fake sounds registered by path; the player gets engines for them through files.factory(), so
    // tests steer each sound's position, playing and playFails flags directly.
    FakeAudioFiles files;
    // Progress timers fire only on fire(); running() counts the started timers, which is how tests
    // see whether the player is ticking.
    ManualTimers timers;
    std::shared_ptr<FakeSound> first = files.add(kFirst, 42.5);
    std::shared_ptr<FakeSound> second = files.add(kSecond, 120);
    // Declared after files and timers because it takes their factories, so it is destroyed first,
    // while the fakes it releases into still exist.
    std::unique_ptr<AudioPlayer> player = std::make_unique<AudioPlayer>(files.factory(), timers.factory());
};
} // namespace

TEST_F(AudioPlayerTest, NewModelIsEmpty)
{
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0);
    EXPECT_EQ(player->duration(), 0);
    EXPECT_EQ(timers.running(), 0);
}

TEST_F(AudioPlayerTest, LoadSetsDurationOnly)
{
    player->load(QUrl::fromLocalFile(kFirst));
    EXPECT_EQ(player->duration(), 42.5);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(first->playing);
    EXPECT_EQ(timers.running(), 0);
}

TEST_F(AudioPlayerTest, TicksFollowThePlatformPlayer)
{
    player->load(QUrl::fromLocalFile(kFirst));
    player->play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(first->playing);
    EXPECT_EQ(timers.running(), 1);

    // The new fake position reaches currentTime only on the next tick, not at once.
    first->position = 1.25;
    timers.fire();
    EXPECT_EQ(player->currentTime(), 1.25);

    // Seek writes the engine position and currentTime together without waiting for a tick, and
    // leaves playback running.
    player->seek(30);
    EXPECT_EQ(first->position, 30);
    EXPECT_EQ(player->currentTime(), 30);
    EXPECT_TRUE(player->isPlaying());
    first->position = 30.01;
    timers.fire();
    EXPECT_EQ(player->currentTime(), 30.01);

    player->pause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(first->playing);
    EXPECT_EQ(timers.running(), 0);
}

TEST_F(AudioPlayerTest, EveryAssignmentIsSignalledEvenWithoutChange)
{
    player->load(QUrl::fromLocalFile(kFirst));
    player->play();
    QSignalSpy playing(player.get(), &AudioPlayer::isPlayingChanged);
    QSignalSpy time(player.get(), &AudioPlayer::currentTimeChanged);
    // Neither tick changes any value, yet each one emits both signals, so two ticks give a count
    // of 2 for each spy.
    timers.fire();
    timers.fire();
    EXPECT_EQ(playing.count(), 2);
    EXPECT_EQ(time.count(), 2);
}

TEST_F(AudioPlayerTest, PlayingTwiceLeavesOneTimer)
{
    player->load(QUrl::fromLocalFile(kFirst));
    player->play();
    player->play();
    EXPECT_EQ(timers.running(), 1);
}

TEST_F(AudioPlayerTest, PlayWithNothingLoadedLastsOneTick)
{
    // With no engine, play still reports playing; the first tick finds nothing playing, clears the
    // flag and stops the timer.
    player->play();
    EXPECT_TRUE(player->isPlaying());
    timers.fire();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(timers.running(), 0);
    EXPECT_EQ(player->currentTime(), 0);
}

TEST_F(AudioPlayerTest, RefusedPlaybackIsNoticedAtTheFirstTick)
{
    first->playFails = true;
    player->load(QUrl::fromLocalFile(kFirst));
    // The refused start is not seen at play time; isPlaying stays true until the tick asks the
    // sound.
    player->play();
    EXPECT_TRUE(player->isPlaying());
    timers.fire();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(timers.running(), 0);
}

TEST_F(AudioPlayerTest, EndOfFileRunsFinishOnceAndKeepsLastPosition)
{
    int finished = 0;
    player->onFinish = [&] { ++finished; };
    player->load(QUrl::fromLocalFile(kFirst));
    player->play();
    first->position = 42.49;
    timers.fire();

    // End of file runs onFinish once and stops the timer; currentTime keeps the last ticked 42.49
    // rather than jumping to the 42.5 duration, and a later tick runs nothing.
    first->engine->finish();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(timers.running(), 0);
    EXPECT_EQ(player->currentTime(), 42.49);
    timers.fire();
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioPlayerTest, MissingFileIsLoggedAndThePreviousFileKept)
{
    player->load(QUrl::fromLocalFile(kFirst));
    LogCapture log;
    // A path with no registered sound is logged, while the earlier engine and its 42.5 duration
    // stay in place.
    player->load(QUrl::fromLocalFile(QStringLiteral("/speech/missing.mp3")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error loading audio file: No such file or directory")));
    EXPECT_EQ(player->duration(), 42.5);
    ASSERT_NE(first->engine, nullptr);

    // Play goes on with the file loaded before.
    player->play();
    EXPECT_TRUE(first->playing);
}

TEST_F(AudioPlayerTest, LoadingAnotherFileReleasesTheFirst)
{
    player->load(QUrl::fromLocalFile(kFirst));
    player->play();
    // The new load releases and stops the first engine but does not start the second one.
    player->load(QUrl::fromLocalFile(kSecond));
    EXPECT_EQ(first->enginesReleased, 1);
    EXPECT_FALSE(first->playing);
    EXPECT_EQ(player->duration(), 120);
    // Still counted as playing until the next tick finds the new player stopped.
    EXPECT_TRUE(player->isPlaying());
    timers.fire();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(timers.running(), 0);
}

TEST_F(AudioPlayerTest, ReleasingThePlayingModelStopsAudioAndTimer)
{
    player->load(QUrl::fromLocalFile(kFirst));
    player->play();
    int finished = 0;
    player->onFinish = [&] { ++finished; };
    // Destruction while playing stops and releases the engine and the timer but does not count as
    // finishing, so onFinish stays uncalled.
    player.reset();
    EXPECT_FALSE(first->playing);
    EXPECT_EQ(first->enginesReleased, 1);
    EXPECT_EQ(timers.running(), 0);
    EXPECT_EQ(finished, 0);
}
