/*
 * Tests AudioRecorder against a fake backend that writes each call to a shared journal, tagged
 * with how many recorders it has made ("make", "meter on 1", "record 1", "update 1", "stop 1",
 * "release 2"). That lets the tests assert the exact order of backend calls. The fixture points
 * XDG_RUNTIME_DIR at a temporary home for its lifetime, so the recording lands at a known path,
 * and restores the old value afterwards. Tests cover starting with metering and the meter timer
 * copying time and power, pause and stop, and finishing reported only when the backend's queued
 * completion runs. They also cover failed creation or start, and restarting during a recording.
 */
#include "recorder/AudioRecorder.h"
#include "fakes/FakeAudioRecorderBackend.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class AudioRecorderFixture : public ::testing::Test {
protected:
    AudioRecorderFixture()
        : m_runtime(qgetenv("XDG_RUNTIME_DIR"))
    {
        // Members are built before the constructor body runs, so home already exists when its path
        // is exported.
        qputenv("XDG_RUNTIME_DIR", home.path({}).toLocal8Bit());
    }
    // Restored in the destructor body, before home and the other members are destroyed.
    ~AudioRecorderFixture() override { qputenv("XDG_RUNTIME_DIR", m_runtime); }

    QString recordingPath() const { return home.path(QStringLiteral("QuillmothAI/quillmothai-recording.m4a")); }

    // Lets the meter timer tick at least once.
    void tickOnce()
    {
        // Counts the journal's updates for the newest recorder, then waits up to 2 s for one more,
        // so the assertions after it see values from a tick that ran after the call.
        const int updates = recording.journal.count(QStringLiteral("update %1").arg(recording.made));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return recording.journal.count(QStringLiteral("update %1").arg(recording.made)) > updates; }, 2000));
    }

    TempHome home;
    FakeRecording recording;
    FakeAudioRecorderBackend backend{recording};
    AudioRecorder recorder{backend};

private:
    QByteArray m_runtime;
};

} // namespace

TEST_F(AudioRecorderFixture, StartsAMeteredRecordingOfTheFileInTheTemporaryFolder)
{
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.currentTime(), 0);
    EXPECT_EQ(recorder.level(), 0);
    EXPECT_TRUE(recorder.fileURL().isEmpty());

    QSignalSpy recordingChanges(&recorder, &AudioRecorder::isRecordingChanged);
    recorder.startRecording();
    // The file is made first, metering is enabled on it, and only then does recording begin.
    EXPECT_EQ(recording.journal,
              (QStringList{QStringLiteral("make ") + recordingPath(), QStringLiteral("meter on 1"),
                           QStringLiteral("record 1")}));
    EXPECT_EQ(backend.lastSettings.formatID, 1633772320u);
    EXPECT_EQ(backend.lastSettings.sampleRate, 44100.0);
    EXPECT_EQ(backend.lastSettings.numberOfChannels, 1);
    EXPECT_EQ(backend.lastSettings.encoderAudioQuality, 96);
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(recordingChanges.count(), 1);
    EXPECT_EQ(recorder.fileURL(), QUrl::fromLocalFile(recordingPath()));
    ASSERT_NE(recorder.timer(), nullptr);
    EXPECT_EQ(recorder.timer()->interval(), 50);
    EXPECT_TRUE(recorder.timer()->isActive());

    // Set on the fake after start, so only a meter tick can carry them into currentTime and level.
    recording.currentTime = 1.25;
    recording.averagePower = -23.5f;
    tickOnce();
    EXPECT_EQ(recorder.currentTime(), 1.25);
    EXPECT_EQ(recorder.level(), -23.5f);
}

TEST_F(AudioRecorderFixture, PauseAndStopEndTheMeterAndKeepTheFile)
{
    recorder.startRecording();
    // Pausing stops and deletes the meter timer but keeps the file recorder.
    recorder.pauseRecording();
    EXPECT_EQ(recording.journal.last(), QStringLiteral("pause 1"));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.timer(), nullptr);
    EXPECT_NE(recorder.recorder(), nullptr);

    QSignalSpy finished(&recorder, &AudioRecorder::recordingFinished);
    recorder.stopRecording();
    EXPECT_EQ(recording.journal.last(), QStringLiteral("stop 1"));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.timer(), nullptr);
    EXPECT_EQ(recorder.fileURL(), QUrl::fromLocalFile(recordingPath()));

    // Stopping does not wait for the file: it is reported once the recorder has completed it.
    EXPECT_EQ(finished.count(), 0);
    ASSERT_EQ(recording.finishing.size(), 1);
    // Running the queued completion is what emits recordingFinished with the file's URL.
    recording.finishing.takeFirst()();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toUrl(), QUrl::fromLocalFile(recordingPath()));
}

TEST_F(AudioRecorderFixture, WithoutARecorderPauseStopAndTicksStillAct)
{
    // No startRecording has run, so there is no file recorder; the meter still ticks, and the
    // empty journal at the end shows that none of these calls reached the backend.
    recorder.startMeterTimer();
    ASSERT_NE(recorder.timer(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.level() == -160.0f; }, 2000));
    EXPECT_EQ(recorder.currentTime(), 0);

    // With no recorder, pause and stop must both still remove a running meter timer.
    recorder.pauseRecording();
    EXPECT_EQ(recorder.timer(), nullptr);
    recorder.startMeterTimer();
    recorder.stopRecording();
    EXPECT_EQ(recorder.timer(), nullptr);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(recording.journal.isEmpty());
}

// The recorder that could not be made shows only as isRecording false; one that does not start is
// dropped, and neither leaves a meter running.
TEST_F(AudioRecorderFixture, FailedStartsLeaveNoRecordingAndNoMeter)
{
    // Leaves a paused recorder and a live meter in place, so the failed starts below must deal
    // with both.
    recorder.startRecording();
    recorder.pauseRecording();
    recorder.startMeterTimer();
    AudioFileRecorder* first = recorder.recorder();

    // When creation fails, the earlier recorder and file URL stay, recording stays off, and the
    // meter is removed.
    recording.makeFails = true;
    LogCapture log;
    recorder.startRecording();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.recorder(), first);
    EXPECT_EQ(recorder.fileURL(), QUrl::fromLocalFile(recordingPath()));

    EXPECT_EQ(recorder.timer(), nullptr);

    recording.makeFails = false;
    // When record fails, the new recorder is released ("release 2") and dropped; isRecording was
    // already false, so no change is signalled.
    recording.recordFails = true;
    QSignalSpy changes(&recorder, &AudioRecorder::isRecordingChanged);
    recorder.startRecording();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(recorder.timer(), nullptr);
    EXPECT_EQ(recorder.recorder(), nullptr);
    EXPECT_EQ(recording.journal.last(), QStringLiteral("release 2"));
    EXPECT_EQ(log.lines(),
              (QStringList{QStringLiteral("Failed to create the audio recorder: no input device"),
                           QStringLiteral("Failed to start the audio recorder")}));
}

// Starting again while recording ends the recording under way, and its meter, before the next one
// opens the same file.
TEST_F(AudioRecorderFixture, RestartStopsTheEarlierRecordingFirst)
{
    recorder.startRecording();
    QTimer* firstTimer = recorder.timer();
    // Spying on destroyed proves the first meter timer is deleted, not merely stopped.
    QSignalSpy firstTimerGone(firstTimer, &QObject::destroyed);
    recording.journal.clear();

    recorder.startRecording();
    // The old recording stops first; it is released only after the new recorder has been made, and
    // then the new one is metered and started.
    EXPECT_EQ(recording.journal,
              (QStringList{QStringLiteral("stop 1"), QStringLiteral("make ") + recordingPath(),
                           QStringLiteral("release 1"), QStringLiteral("meter on 2"), QStringLiteral("record 2")}));
    EXPECT_EQ(firstTimerGone.count(), 1);
    EXPECT_TRUE(recorder.isRecording());
    tickOnce();
    // After the restart, ticks read only the second recorder, so none of them logs an update for
    // the first.
    EXPECT_EQ(recording.journal.count(QStringLiteral("update 1")), 0);
}
