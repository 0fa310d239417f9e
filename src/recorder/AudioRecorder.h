#pragma once

#include "platform/AudioFileRecorder.h"

#include <QObject>
#include <QUrl>

#include <memory>

class QTimer;

// Records the default audio input into "quillmothai-recording.m4a" in the temporary folder, and
// publishes twenty times a second how long the recording is and how loud its input is. Its fields
// change on the thread that starts the recording.
class AudioRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(float level READ level NOTIFY levelChanged)
    Q_PROPERTY(QUrl fileURL READ fileURL NOTIFY fileURLChanged)
public:
    static const QString recordingFileName;
    static const AudioRecorderSettings recorderSettings;
    static constexpr int meterIntervalMs = 50;

    explicit AudioRecorder(AudioRecorderBackend& backend, QObject* parent = nullptr);
    ~AudioRecorder() override;

    bool isRecording() const { return m_isRecording; }
    double currentTime() const { return m_currentTime; }
    float level() const { return m_level; }
    QUrl fileURL() const { return m_fileURL; }
    AudioFileRecorder* recorder() const { return m_recorder.get(); }
    QTimer* timer() const { return m_timer.get(); }

    // Starts a new recording, replacing the file; a recording under way is stopped first. When no
    // recorder can be made, only `isRecording` changes, to false; when the one made cannot start, it
    // is dropped too, and no meter runs.
    void startRecording();
    // There is no resuming: the next start makes a new recording.
    void pauseRecording();
    // Ends the recording at once; its file, which `fileURL` keeps pointing to, is complete when
    // recordingFinished comes.
    void stopRecording();
    void startMeterTimer();

signals:
    void isRecordingChanged(bool isRecording);
    void currentTimeChanged(double currentTime);
    void levelChanged(float level);
    void fileURLChanged(const QUrl& fileURL);
    // The file of a stopped recording is complete.
    void recordingFinished(const QUrl& fileURL);

private:
    void tick();
    void stopMeterTimer();
    void setIsRecording(bool isRecording);
    void setCurrentTime(double currentTime);
    void setLevel(float level);

    AudioRecorderBackend& m_backend;
    bool m_isRecording = false;
    double m_currentTime = 0;
    float m_level = 0;
    QUrl m_fileURL;
    std::unique_ptr<AudioFileRecorder> m_recorder;
    std::unique_ptr<QTimer> m_timer;
};
