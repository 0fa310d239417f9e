#pragma once

#include "audio/AudioEngine.h"
#include "audio/playback/Mpg123File.h"
#include "audio/playback/PcmStream.h"

#include <QAudio>
#include <QTimer>

class QAudioSink;

// Plays an MP3 file: libmpg123 decodes it as the default audio output (QAudioSink) pulls samples.
// Without an audio device, play() fails with one log line and the engine stays usable.
class SinkAudioEngine final : public AudioEngine {
public:
    static std::unique_ptr<AudioEngine> open(const QString& path, QString* error);
    ~SinkAudioEngine() override;

    double duration() const override { return m_file->duration(); }
    bool play() override;
    void pause() override;
    bool isPlaying() const override { return m_state == State::Playing; }
    double currentTime() const override;
    void setCurrentTime(double seconds) override;

private:
    enum class State { Stopped, Playing, Paused };

    explicit SinkAudioEngine(std::unique_ptr<Mpg123File> file);
    bool createSink();
    bool startSink();
    void stopSink();
    void onSinkStateChanged(QAudio::State state);
    void checkDrained();
    void finish();

    std::unique_ptr<Mpg123File> m_file;
    PcmStream m_stream;
    std::unique_ptr<QAudioSink> m_sink; // declared after the stream it reads from
    QTimer m_drainTimer;                // checks, while playing, whether the device has played the whole file
    qint64 m_lastPlayed = -1;
    int m_stillChecks = 0;
    double m_startTime = 0; // the file position where the sink last started
    State m_state = State::Stopped;
};
