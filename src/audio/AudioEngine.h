#pragma once

#include <QString>

#include <functional>
#include <memory>

// The platform player of one loaded sound file: what the player model drives. Used on the GUI thread.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual double duration() const = 0; // seconds
    // Starts or resumes playback; false, after one log line, when it cannot.
    virtual bool play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    virtual double currentTime() const = 0;
    virtual void setCurrentTime(double seconds) = 0;

    // Run when the sound has played to its end; playback then stands at the start again.
    void setFinishHandler(std::function<void(bool successfully)> handler) { m_finishHandler = std::move(handler); }

protected:
    void reportFinished(bool successfully) const
    {
        if (m_finishHandler)
            m_finishHandler(successfully);
    }

private:
    std::function<void(bool)> m_finishHandler;
};

// Loads a local file into a new engine; gives none and the error's description when it cannot.
using AudioEngineFactory = std::function<std::unique_ptr<AudioEngine>(const QString& path, QString* error)>;

// The engine that plays an MP3 file on the default audio output (audio/playback/).
std::unique_ptr<AudioEngine> openAudioEngine(const QString& path, QString* error);
