/*
 * Owns at most one backend file recorder and a meter timer that exists only while a recording
 * runs. startRecording stops any previous recorder and makes a new one at the fixed path; on
 * success it publishes the file URL and starts the 50 ms timer. Each tick refreshes the meters and
 * publishes the elapsed time and channel 0's average power. Each setter signals only when its
 * value changes.
 */
#include "recorder/AudioRecorder.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

const QString AudioRecorder::recordingFileName = QStringLiteral("quillmothai-recording.m4a");

const AudioRecorderSettings AudioRecorder::recorderSettings{AudioRecorderSettings::formatMPEG4AAC, 44100.0, 1, 96};

namespace {
// The level published when there is no recorder.
constexpr float kSilence = -160.0f;
} // namespace

AudioRecorder::AudioRecorder(AudioRecorderBackend& backend, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
{
}

AudioRecorder::~AudioRecorder() = default;

void AudioRecorder::startRecording()
{
    // The recording under way is replaced: the new one writes a file of its own at the same path.
    if (m_recorder)
        m_recorder->stop({});
    stopMeterTimer();

    const QString folder = Paths::temporaryDirectory();
    QString error = QStringLiteral("no temporary folder");
    const QString path = QDir(folder).filePath(recordingFileName);
    // With an empty folder the backend is never asked and the preset error is logged; otherwise
    // the backend may replace `error`.
    std::unique_ptr<AudioFileRecorder> recorder = folder.isEmpty()
        ? nullptr
        : m_backend.makeRecorder(path, recorderSettings, &error);
    if (!recorder) {
        logWarning(QStringLiteral("Failed to create the audio recorder: ") + error);
        setIsRecording(false);
        return;
    }
    m_recorder = std::move(recorder);
    m_recorder->setMeteringEnabled(true);
    if (!m_recorder->record()) {
        // Nothing records: no meter, and nobody is told a recording runs.
        logWarning(QStringLiteral("Failed to start the audio recorder"));
        m_recorder.reset();
        setIsRecording(false);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    // The URL is published only when the path differs from the last one.
    if (url != m_fileURL) {
        m_fileURL = url;
        emit fileURLChanged(m_fileURL);
    }
    setIsRecording(true);
    startMeterTimer();
}

void AudioRecorder::pauseRecording()
{
    if (m_recorder)
        m_recorder->pause();
    setIsRecording(false);
    stopMeterTimer();
}

void AudioRecorder::stopRecording()
{
    if (m_recorder) {
        // QPointer keeps the callback from using this object if it is destroyed before the
        // backend's stop completes; the URL is copied so the signal names this recording's file.
        m_recorder->stop([recorder = QPointer(this), file = m_fileURL] {
            if (recorder)
                emit recorder->recordingFinished(file);
        });
    }
    setIsRecording(false);
    stopMeterTimer();
}

void AudioRecorder::startMeterTimer()
{
    // Each start makes a fresh timer; resetting the pointer in stopMeterTimer deletes it, which
    // ends its ticks.
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(meterIntervalMs);
    connect(m_timer.get(), &QTimer::timeout, this, &AudioRecorder::tick);
    m_timer->start();
}

void AudioRecorder::stopMeterTimer()
{
    m_timer.reset();
}

void AudioRecorder::tick()
{
    if (m_recorder)
        m_recorder->updateMeters();
    setCurrentTime(m_recorder ? m_recorder->currentTime() : 0);
    setLevel(m_recorder ? m_recorder->averagePower(0) : kSilence);
}

void AudioRecorder::setIsRecording(bool isRecording)
{
    if (isRecording == m_isRecording)
        return;
    m_isRecording = isRecording;
    emit isRecordingChanged(isRecording);
}

void AudioRecorder::setCurrentTime(double currentTime)
{
    if (currentTime == m_currentTime)
        return;
    m_currentTime = currentTime;
    emit currentTimeChanged(currentTime);
}

void AudioRecorder::setLevel(float level)
{
    if (level == m_level)
        return;
    m_level = level;
    emit levelChanged(level);
}
