#pragma once

#include "audio/AudioEngine.h"

#include <QHash>

#include <memory>

class FakeAudioEngine;

// One fake sound file and what the engines playing it have been told; outlives the engines.
struct FakeSound {
    double duration = 0;
    double position = 0;
    bool playing = false;
    bool playFails = false;            // play() refuses, as without an audio device
    FakeAudioEngine* engine = nullptr; // the engine that holds the file now, if any
    int enginesReleased = 0;
};

// A platform player that only records: the test moves its position and ends it.
class FakeAudioEngine final : public AudioEngine {
public:
    explicit FakeAudioEngine(std::shared_ptr<FakeSound> sound)
        : m_sound(std::move(sound))
    {
        m_sound->engine = this;
    }
    ~FakeAudioEngine() override
    {
        m_sound->playing = false;
        if (m_sound->engine == this)
            m_sound->engine = nullptr;
        ++m_sound->enginesReleased;
    }

    double duration() const override { return m_sound->duration; }
    bool play() override
    {
        m_sound->playing = !m_sound->playFails;
        return m_sound->playing;
    }
    void pause() override { m_sound->playing = false; }
    bool isPlaying() const override { return m_sound->playing; }
    double currentTime() const override { return m_sound->position; }
    void setCurrentTime(double seconds) override { m_sound->position = seconds; }

    // The file played to its end.
    void finish()
    {
        m_sound->playing = false;
        m_sound->position = 0;
        reportFinished(true);
    }

private:
    std::shared_ptr<FakeSound> m_sound;
};

// Fake files by path; any other path fails to load as a missing file does.
class FakeAudioFiles {
public:
    std::shared_ptr<FakeSound> add(const QString& path, double duration)
    {
        auto sound = std::make_shared<FakeSound>();
        sound->duration = duration;
        m_sounds->insert(path, sound);
        return sound;
    }

    AudioEngineFactory factory() const
    {
        return [sounds = m_sounds](const QString& path, QString* error) -> std::unique_ptr<AudioEngine> {
            const auto sound = sounds->value(path);
            if (!sound) {
                *error = QStringLiteral("No such file or directory");
                return nullptr;
            }
            return std::make_unique<FakeAudioEngine>(sound);
        };
    }

private:
    std::shared_ptr<QHash<QString, std::shared_ptr<FakeSound>>> m_sounds =
        std::make_shared<QHash<QString, std::shared_ptr<FakeSound>>>();
};
