/*
 * Fakes the audio recorder backend and its file recorders around one FakeRecording that the test
 * owns. The backend journals each make call, keeps the last settings and numbers recorders from 1
 * by the made count. Each recorder journals its calls with its number, reads time and power from
 * the shared record, and queues its stop callback in finishing. The test runs those callbacks
 * itself. Both fakes hold the record by reference, so it must outlive them.
 */
#pragma once

#include "platform/AudioFileRecorder.h"

#include <QList>
#include <QStringList>

#include <functional>

// Recorders that only note what they are told, in one journal shared with their backend; the test
// sets the time and level they report.
struct FakeRecording {
    QStringList journal; // "make <path>", "record 1", "meter", "pause 1", "stop 1", "release 1"…
    double currentTime = 0;
    float averagePower = -40;
    bool makeFails = false;
    bool recordFails = false;
    int made = 0;
    // Stop callbacks are held rather than called, so the test decides when a stopped file counts
    // as complete.
    QList<std::function<void()>> finishing; // what stopped recorders run once their file is complete
};

class FakeAudioFileRecorder final : public AudioFileRecorder {
public:
    FakeAudioFileRecorder(FakeRecording& recording, int number)
        : m_recording(recording)
        , m_number(number)
    {
    }
    ~FakeAudioFileRecorder() override { note(QStringLiteral("release")); }

    bool record() override
    {
        note(QStringLiteral("record"));
        // The call is journalled even when recordFails makes it report failure.
        return !m_recording.recordFails;
    }
    void pause() override { note(QStringLiteral("pause")); }
    void stop(std::function<void()> finished) override
    {
        note(QStringLiteral("stop"));
        if (finished)
            m_recording.finishing.append(std::move(finished));
    }
    void setMeteringEnabled(bool enabled) override
    {
        note(enabled ? QStringLiteral("meter on") : QStringLiteral("meter off"));
    }
    void updateMeters() override { note(QStringLiteral("update")); }
    double currentTime() const override { return m_recording.currentTime; }
    // Only channel 0 reports the test's level; any other channel reads -160.
    float averagePower(int channel) const override { return channel == 0 ? m_recording.averagePower : -160; }

private:
    // An entry is the verb followed by the recorder's number; for example, the second recorder's
    // stop gives "stop 2".
    void note(const QString& what) { m_recording.journal.append(QStringLiteral("%1 %2").arg(what).arg(m_number)); }

    FakeRecording& m_recording;
    int m_number;
};

class FakeAudioRecorderBackend final : public AudioRecorderBackend {
public:
    explicit FakeAudioRecorderBackend(FakeRecording& recording)
        : m_recording(recording)
    {
    }

    std::unique_ptr<AudioFileRecorder> makeRecorder(const QString& path, const AudioRecorderSettings& settings,
                                                    QString* error) override
    {
        lastSettings = settings;
        // Journalled before the failure check, so a failed make still appears in the journal and
        // leaves made unchanged.
        m_recording.journal.append(QStringLiteral("make ") + path);
        if (m_recording.makeFails) {
            *error = QStringLiteral("no input device");
            return nullptr;
        }
        // The pre-increment numbers the first recorder 1 and the second 2.
        return std::make_unique<FakeAudioFileRecorder>(m_recording, ++m_recording.made);
    }

    AudioRecorderSettings lastSettings{0, 0, 0, 0};

private:
    FakeRecording& m_recording;
};
