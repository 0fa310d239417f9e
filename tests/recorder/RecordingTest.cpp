// Real recordings, against the private sound server, whose default input hears its output: what the
// test plays is what the recorder hears.
#include "Mp4Boxes.h"
#include "platform/gst/GstAudioRecorderBackend.h"
#include "recorder/AudioRecorder.h"
#include "support/LogCapture.h"
#include "support/PrivateSoundServer.h"
#include "support/TempHome.h"

#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <gtest/gtest.h>

namespace {

// The meter reads the clock on its 50 ms timer: a loaded machine may hold back a few of its ticks.
constexpr double kMeterLag = 0.3;

// The test's own player and device list on GStreamer, as the recorder is.
bool installSoundServer()
{
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    return PrivateSoundServer::install();
}

[[maybe_unused]] const bool kServer = installSoundServer();

// A 440 Hz sine at half of full scale, mono, 16-bit: its average power is -9 dB of full scale.
QByteArray tone(double seconds)
{
    constexpr int kRate = 44100;
    QByteArray pcm(qsizetype(seconds * kRate) * 2, Qt::Uninitialized);
    auto* samples = reinterpret_cast<qint16*>(pcm.data());
    for (qsizetype i = 0; i < pcm.size() / 2; ++i)
        samples[i] = qint16(16384 * std::sin(2 * M_PI * 440 * double(i) / kRate));
    return pcm;
}

class Recording : public ::testing::Test {
protected:
    Recording()
        : m_runtime(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", home.path({}).toLocal8Bit());
    }
    ~Recording() override { qputenv("XDG_RUNTIME_DIR", m_runtime); }

    void SetUp() override
    {
        ASSERT_TRUE(PrivateSoundServer::running) << "the private sound server did not start: is pulseaudio installed?";
    }

    // Stops the recording and waits until its file is complete.
    void stop()
    {
        QSignalSpy finished(&recorder, &AudioRecorder::recordingFinished);
        recorder.stopRecording();
        EXPECT_FALSE(recorder.isRecording());
        ASSERT_TRUE(finished.wait(15'000)) << "the file was never finished";
    }

    // Records for about `seconds`, noting each published time and level.
    void recordFor(double seconds)
    {
        times.clear();
        levels.clear();
        QObject::connect(&recorder, &AudioRecorder::currentTimeChanged, &context,
                         [this](double t) { times.append(t); });
        QObject::connect(&recorder, &AudioRecorder::levelChanged, &context, [this](float l) { levels.append(l); });
        recorder.startRecording();
        ASSERT_TRUE(recorder.isRecording());
        // Published times of an earlier recording stay until the first tick of this one.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !times.isEmpty() && times.last() >= seconds; }, int(seconds * 1000) + 10'000));
        stop();
        QObject::disconnect(&recorder, nullptr, &context, nullptr);
    }

    Mp4AudioInfo recordedFile()
    {
        QFile file(recorder.fileURL().toLocalFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const std::optional<Mp4AudioInfo> info = readMp4Audio(file.readAll());
        EXPECT_TRUE(info) << "not an MPEG-4 file";
        return info.value_or(Mp4AudioInfo{});
    }

    TempHome home;
    GstAudioRecorderBackend backend;
    AudioRecorder recorder{backend};
    QObject context;
    QList<double> times;
    QList<float> levels;

private:
    QByteArray m_runtime;
};

} // namespace

TEST_F(Recording, WritesMonoAacInMpeg4OfTheRecordedLength)
{
    recordFor(1.5);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.fileURL(),
              QUrl::fromLocalFile(home.path(QStringLiteral("QuillmothAI/quillmothai-recording.m4a"))));

    const Mp4AudioInfo info = recordedFile();
    EXPECT_EQ(info.sampleEntry, QByteArray("mp4a"));
    EXPECT_EQ(info.objectType, 0x40);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_NEAR(info.duration, recorder.currentTime(), kMeterLag);

    // A player of the desktop plays it to its end.
    QAudioOutput output;
    QMediaPlayer player;
    player.setAudioOutput(&output);
    player.setSource(recorder.fileURL());
    player.play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.mediaStatus() == QMediaPlayer::EndOfMedia; }, 15'000))
        << "status " << int(player.mediaStatus()) << ": " << player.errorString().toStdString();
    EXPECT_EQ(player.error(), QMediaPlayer::NoError);
    EXPECT_NEAR(player.duration() / 1000.0, info.duration, kMeterLag);

    // The meter ran all along: many times, in order, none past the end.
    ASSERT_GE(times.size(), 10);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    for (float level : std::as_const(levels))
        EXPECT_TRUE(level >= -160 && level <= 0) << level;
}

TEST_F(Recording, TheMeterFollowsTheInputLevel)
{
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    QBuffer sound;
    sound.setData(tone(8));
    sound.open(QIODevice::ReadOnly);
    QAudioSink speaker(QMediaDevices::defaultAudioOutput(), format);
    speaker.start(&sound);
    ASSERT_NE(speaker.state(), QAudio::StoppedState);

    recordFor(1.5);
    speaker.stop();
    ASSERT_FALSE(levels.isEmpty());
    EXPECT_NEAR(levels.last(), -9.0, 2.0);
    EXPECT_GT(*std::max_element(levels.begin(), levels.end()), -12.0f);
}

TEST_F(Recording, APauseKeepsWhatWasRecorded)
{
    recorder.startRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.currentTime() >= 0.5; }, 10'000));
    recorder.pauseRecording();
    const double recorded = recorder.recorder()->currentTime();
    QTest::qWait(300);
    EXPECT_EQ(recorder.recorder()->currentTime(), recorded) << "paused audio is not recorded";
    stop();
    EXPECT_NEAR(recordedFile().duration, recorded, kMeterLag);
}

TEST_F(Recording, ASecondRecordingReplacesTheFirst)
{
    recordFor(1.2);
    recordFor(0.4);
    EXPECT_NEAR(recordedFile().duration, recorder.currentTime(), kMeterLag);
    EXPECT_LT(recordedFile().duration, 1.0);
}

// Starting again while recording: the first recording is finished into a file of its own, unlinked,
// while the second writes the path anew, so the file holds the second one whole.
TEST_F(Recording, RestartWhileRecordingGivesOneCompleteFile)
{
    recorder.startRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.currentTime() >= 0.8; }, 10'000));
    recordFor(0.5);
    const Mp4AudioInfo info = recordedFile();
    EXPECT_NEAR(info.duration, recorder.currentTime(), kMeterLag);
    EXPECT_LT(info.duration, 0.8);
}

TEST_F(Recording, WithoutAnInputDeviceNothingIsRecorded)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/quillmoth-tests");
    LogCapture log;
    recorder.startRecording();
    qputenv("PULSE_SERVER", PrivateSoundServer::address());

    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.timer(), nullptr);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("Failed to create the audio recorder: ")))
        << log.lines().at(0).toStdString();
}
