/*
 * Wraps one engine at a time in a model whose playing state, time and duration go out through
 * change signals. Progress comes from polling the engine on a 10 ms timer, which stops itself once
 * the engine is no longer playing. The engine's finish handler ends playback and then runs
 * onFinish.
 */
#include "audio/AudioPlayer.h"

#include "platform/Log.h"

using namespace std::chrono_literals;

AudioPlayer::AudioPlayer(AudioEngineFactory engines, ProgressTimerFactory timers, QObject* parent)
    : QObject(parent)
    , m_engines(std::move(engines))
    , m_timers(std::move(timers))
{
}

// Releasing the engine stops its audio; the timer goes with the model.
AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::load(const QUrl& url)
{
    QString error;
    auto engine = m_engines(url.toLocalFile(), &error);
    // A failed load keeps the engine already loaded, if there is one.
    if (!engine) {
        logWarning(QStringLiteral("Error loading audio file: ") + error);
        return;
    }
    // Replacing the pointer releases the earlier engine.
    m_player = std::move(engine);
    m_player->setFinishHandler([this](bool) { finishPlayback(); });
    setDuration(m_player->duration());
}

void AudioPlayer::play()
{
    if (m_player && !m_player->play())
        emit playbackRefused();
    // Marked as playing even when the engine refuses or none is loaded. The first tick then reads
    // the engine's real state, clears the flag and stops the timer.
    setIsPlaying(true);
    startProgressTimer();
}

void AudioPlayer::pause()
{
    if (m_player)
        m_player->pause();
    setIsPlaying(false);
    stopTimer();
}

void AudioPlayer::startProgressTimer()
{
    stopTimer();
    // A new timer is made for each start; the old one is stopped and dropped first, so only one
    // ever ticks.
    m_timer = m_timers();
    m_timer->start(10ms, [this] { tick(); });
}

void AudioPlayer::seek(double seconds)
{
    if (m_player)
        m_player->setCurrentTime(seconds);
    setCurrentTime(seconds);
}

void AudioPlayer::tick()
{
    setIsPlaying(m_player && m_player->isPlaying());
    if (m_isPlaying)
        setCurrentTime(m_player->currentTime());
    else
        stopTimer();
}

void AudioPlayer::finishPlayback()
{
    setIsPlaying(false);
    stopTimer();
    // Last: the action may release this model.
    if (onFinish)
        onFinish();
}

void AudioPlayer::stopTimer()
{
    if (m_timer) {
        m_timer->stop();
        m_timer.reset();
    }
}

void AudioPlayer::setIsPlaying(bool value)
{
    m_isPlaying = value;
    emit isPlayingChanged(value);
}

void AudioPlayer::setCurrentTime(double value)
{
    m_currentTime = value;
    emit currentTimeChanged(value);
}

void AudioPlayer::setDuration(double value)
{
    m_duration = value;
    emit durationChanged(value);
}
