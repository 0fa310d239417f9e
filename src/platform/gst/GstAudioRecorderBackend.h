#pragma once

#include "platform/AudioFileRecorder.h"

// Recorders built on GStreamer: the default PulseAudio source, converted to the settings' sample rate
// and channels, encoded to AAC and written as an MPEG-4 file.
class GstAudioRecorderBackend final : public AudioRecorderBackend {
public:
    std::unique_ptr<AudioFileRecorder> makeRecorder(const QString& path, const AudioRecorderSettings& settings,
                                                    QString* error) override;
};
