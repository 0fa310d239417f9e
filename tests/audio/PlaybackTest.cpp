#include "Mp3Fixture.h"
#include "audio/AudioPlayer.h"
#include "support/PrivateSoundServer.h"
#include "support/TempHome.h"

#include <QTest>

#include <gtest/gtest.h>

// Real playback, into the run's own sound server.
namespace {
[[maybe_unused]] const bool kServer = PrivateSoundServer::install();

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateSoundServer::running)
            GTEST_SKIP() << "pulseaudio is not installed";
        connect();
    }

    void connect()
    {
        QObject::connect(&player, &AudioPlayer::currentTimeChanged, [this](double t) { times.append(t); });
        player.onFinish = [this] { ++finished; };
    }

    TempHome home;
    AudioPlayer player;
    QList<double> times;
    int finished = 0;
};
} // namespace

TEST_F(PlaybackTest, PlaysToTheEndAndFinishesOnce)
{
    player.load(QUrl::fromLocalFile(makeToneMp3(home.path({}), QStringLiteral("tone.mp3"), 1)));
    player.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 10'000));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player.isPlaying());
    ASSERT_FALSE(times.isEmpty());
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_GT(times.last(), 0.5);
    EXPECT_LE(times.last(), 1.0);

    // Played again, it starts from the beginning.
    times.clear();
    player.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !times.isEmpty(); }, 5000));
    EXPECT_LT(times.first(), 0.5);
    player.pause();
}

TEST_F(PlaybackTest, PauseHoldsThePositionAndSeekMovesIt)
{
    player.load(QUrl::fromLocalFile(makeToneMp3(home.path({}), QStringLiteral("tone.mp3"), 3)));
    player.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.currentTime() > 0.2; }, 5000));
    player.pause();
    const double paused = player.currentTime();
    QTest::qWait(200); // paused audio must not move on
    EXPECT_DOUBLE_EQ(player.currentTime(), paused);
    player.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !times.isEmpty() && times.last() != paused; }, 5000));
    // Resuming goes on from where it stopped, not from the start nor from where the wall clock says.
    EXPECT_GT(times.last(), paused);
    EXPECT_LT(times.last() - paused, 0.5);

    player.seek(2.5);
    times.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 10'000));
    EXPECT_EQ(finished, 1);
    for (double t : times)
        EXPECT_GE(t, 2.5);
}

// Releasing the model stops its audio without running the event loop: it may be released inside a
// widget's destructor, where events of others must not run.
TEST_F(PlaybackTest, ReleasingAPlayingModelRunsNoOneElsesEvents)
{
    auto playing = std::make_unique<AudioPlayer>();
    playing->load(QUrl::fromLocalFile(makeToneMp3(home.path({}), QStringLiteral("tone.mp3"), 3)));
    playing->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing->currentTime() > 0.1; }, 5000));
    ASSERT_EQ(PrivateSoundServer::playingStreams(), 1);

    bool ran = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    playing.reset();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([] { return PrivateSoundServer::playingStreams() == 0; }, 5000));
}
