#pragma once

#include "audio/AudioEngine.h"
#include "audio/ProgressTimer.h"

#include <QObject>
#include <QUrl>

// The playback model behind the read-aloud player: one loaded file at a time, its position followed
// 100 times a second while it plays. GUI thread only. Every assignment of a published value is
// signalled, also when the value stays the same.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    explicit AudioPlayer(AudioEngineFactory engines = &openAudioEngine,
                         ProgressTimerFactory timers = &makeProgressTimer, QObject* parent = nullptr);
    ~AudioPlayer() override;

    bool isPlaying() const { return m_isPlaying; }
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }

    // Run when a file has played to its end.
    std::function<void()> onFinish;

    // Loads a local file; on failure logs it and keeps what was loaded before.
    void load(const QUrl& url);
    void play();
    void pause();
    void startProgressTimer();
    // Not clamped here: the callers clamp.
    void seek(double seconds);

signals:
    void isPlayingChanged(bool isPlaying);
    void currentTimeChanged(double seconds);
    void durationChanged(double seconds);
    // The loaded file could not start: no audio output device takes it.
    void playbackRefused();

private:
    void tick();
    void finishPlayback();
    void stopTimer();
    void setIsPlaying(bool value);
    void setCurrentTime(double value);
    void setDuration(double value);

    AudioEngineFactory m_engines;
    ProgressTimerFactory m_timers;
    std::unique_ptr<AudioEngine> m_player;
    bool m_isPlaying = false;
    double m_currentTime = 0;
    double m_duration = 0;
    std::unique_ptr<ProgressTimer> m_timer;
};
