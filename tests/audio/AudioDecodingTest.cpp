/*
 * Checks decoding on MP3 files built by the fixture helpers inside a per-test temporary home. It
 * covers Mpg123File's format facts, its full reads and its exact seeks; readWaveformPeaks' column
 * count and its shape over time; how both reject files that are missing or not MP3; and
 * AudioPlayer's soft failure when no audio output device exists. Expected frame counts follow from
 * the 44100 Hz mono output the tests assert.
 */
#include "Mp3Fixture.h"
#include "audio/AudioPlayer.h"
#include "audio/WaveformPeaks.h"
#include "audio/playback/Mpg123File.h"
#include "audio/playback/SinkAudioEngine.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class AudioDecodingTest : public ::testing::Test {
protected:
    TempHome home;
};
} // namespace

TEST_F(AudioDecodingTest, OpensWithExactDuration)
{
    const QString path = makeToneMp3(home.path({}), QStringLiteral("tone.mp3"), 2.5);
    QString error;
    const auto file = Mpg123File::open(path, Mpg123File::Output::Int16, &error);
    ASSERT_TRUE(file) << error.toStdString();
    EXPECT_EQ(file->sampleRate(), 44100);
    EXPECT_EQ(file->channels(), 1);
    // 2.5 s at 44100 frames per second gives 110250 frames, which must match exactly, with no
    // padding frames added.
    EXPECT_EQ(file->frameCount(), 110250);
    EXPECT_DOUBLE_EQ(file->duration(), 2.5);
}

TEST_F(AudioDecodingTest, DecodesEveryFrameAndSeeksExactly)
{
    const QString path = makeToneMp3(home.path({}), QStringLiteral("tone.mp3"), 1);
    QString error;
    const auto file = Mpg123File::open(path, Mpg123File::Output::Int16, &error);
    ASSERT_TRUE(file);
    // Reads until read returns 0, then turns the byte total into frames with bytesPerFrame, so the
    // count does not depend on the buffer size.
    auto decodedFrames = [&] {
        QByteArray buffer(4096, Qt::Uninitialized);
        qint64 bytes = 0;
        while (qint64 count = file->read(buffer.data(), buffer.size()))
            bytes += count;
        return bytes / file->bytesPerFrame();
    };
    EXPECT_EQ(decodedFrames(), 44100);
    // Seeking to frame 11025 (a quarter second) must leave 44100 − 11025 = 33075 frames to read.
    ASSERT_TRUE(file->seek(11025));
    EXPECT_EQ(decodedFrames(), 44100 - 11025);
}

TEST_F(AudioDecodingTest, RejectsWhatIsNotMp3)
{
    const QString text = home.path(QStringLiteral("notes.mp3"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("This is a text file, not audio.\n");
    file.close();

    const struct {
        QString path;
        QString error;
    } cases[] = {
        {home.path(QStringLiteral("missing.mp3")), QStringLiteral("No such file or directory")},
        {text, QStringLiteral("The file is not MP3 audio")},
    };
    // For each case, open fails and its error text names the cause, while readWaveformPeaks on the
    // same path yields no columns.
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(Mpg123File::open(c.path, Mpg123File::Output::Int16, &error));
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        EXPECT_TRUE(readWaveformPeaks(c.path, 10).empty());
    }
}

TEST_F(AudioDecodingTest, PeaksFollowTheSoundOverTime)
{
    // One second of tone, then one second of silence.
    const QString path = makeMp3(home.path({}), QStringLiteral("half.mp3"),
                                 {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                  QStringLiteral("440"), QStringLiteral("pad"), QStringLiteral("0"),
                                  QStringLiteral("1")});
    // 40 columns over 2 s make 0.05 s per column, so columns 0 to 19 hold the tone and 20 to 39
    // the silence. The loops skip column 0 and the boundary columns 19 and 20. The loudest column
    // must be exactly 1.0.
    const std::vector<float> peaks = readWaveformPeaks(path, 40);
    ASSERT_EQ(peaks.size(), 40u);
    EXPECT_FLOAT_EQ(*std::max_element(peaks.begin(), peaks.end()), 1.0f);
    for (size_t i = 1; i < 19; ++i)
        EXPECT_GT(peaks[i], 0.8f) << "column " << i;
    for (size_t i = 21; i < 40; ++i)
        EXPECT_LT(peaks[i], 0.05f) << "column " << i;
}

TEST_F(AudioDecodingTest, PeakCountIsWhatWasAskedEvenBeyondTheSamples)
{
    // 0.01 s at 44100 Hz is 441 samples, yet asking for 1000 columns still yields 1000, and asking
    // for 0 yields none.
    const QString path = makeToneMp3(home.path({}), QStringLiteral("tone.mp3"), 0.01); // 441 samples
    EXPECT_EQ(readWaveformPeaks(path, 1).size(), 1u);
    EXPECT_EQ(readWaveformPeaks(path, 1000).size(), 1000u);
    EXPECT_TRUE(readWaveformPeaks(path, 0).empty());
}

// CI and Xvfb have no audio device: the real engine loads, refuses to play with one log line of its
// own, and the model notices at its first tick.
TEST_F(AudioDecodingTest, PlaybackWithoutAudioDeviceFailsSoftly)
{
    const QString path = makeToneMp3(home.path({}), QStringLiteral("tone.mp3"), 2.5);
    AudioPlayer player;
    player.load(QUrl::fromLocalFile(path));
    EXPECT_DOUBLE_EQ(player.duration(), 2.5);

    LogCapture log;
    player.play();
    // LogCapture gathers the log while play runs, and exactly one line may mention "Audio output".
    EXPECT_EQ(log.lines().filter(QStringLiteral("Audio output")).size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, 2000));

    // Still usable: seeking and playing again fail the same soft way.
    player.seek(1.0);
    // After the failed play, seek still moves currentTime to 1.0, and the next play stops again
    // within two seconds.
    EXPECT_DOUBLE_EQ(player.currentTime(), 1.0);
    player.play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, 2000));
}
