#include "Mp3Fixture.h"
#include "audio/AudioPlayer.h"
#include "support/TempHome.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

// Real playback needs a sound server: each run starts its own PulseAudio with a null sink, in a
// private runtime folder, and stops it at the end.
namespace {
class PrivateSoundServer : public ::testing::Environment {
public:
    static inline bool running = false;

    void SetUp() override
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty())
            return;
        const QString socket = m_home.path(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path({}));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path({}));
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                 QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"),
                                 QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                                 QStringLiteral("module-null-sink sink_name=silence"), QStringLiteral("-L"),
                                 QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        running = m_server.waitForStarted() && QTest::qWaitFor([&] { return QFile::exists(socket); }, 10'000);
        qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    }

    void TearDown() override
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }

private:
    TempHome m_home;
    QProcess m_server;
};

[[maybe_unused]] const auto* const kServer = ::testing::AddGlobalTestEnvironment(new PrivateSoundServer);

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
