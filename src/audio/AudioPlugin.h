#pragma once

#include "audio/AudioEngine.h"

#include <QString>
#include <QtPlugin>

#include <memory>
#include <vector>

// MP3 decoding and playback as a plug-in of the program (audio/playback/module/), so that a session
// maps Qt Multimedia and the sound stack only once it first reads an answer aloud. The program's
// openAudioEngine and readWaveformPeaks forward to it; tests and tools link the playback itself
// (audio/playback/).
class AudioPlugin {
public:
    virtual ~AudioPlugin() = default;

    virtual std::unique_ptr<AudioEngine> openEngine(const QString& path, QString* error) const = 0;
    // Any thread.
    virtual std::vector<float> waveformPeaks(const QString& path, int count) const = 0;
};

#define QuillmothAudioPlugin_iid "ai.quillmoth.AudioPlugin/1"
Q_DECLARE_INTERFACE(AudioPlugin, QuillmothAudioPlugin_iid)
