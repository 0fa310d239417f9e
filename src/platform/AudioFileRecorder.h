#pragma once

#include <QString>

#include <functional>
#include <memory>

// What a recording is made with: the container and codec, the sample rate, the channels and the
// encoder quality (0 lowest to 127 highest).
struct AudioRecorderSettings {
    // Four characters as one number, like the file formats of the desktop's audio framework.
    static constexpr quint32 formatMPEG4AAC = 0x61616320; // "aac ": AAC audio in an MPEG-4 file

    quint32 formatID = formatMPEG4AAC;
    double sampleRate = 44100.0;
    int numberOfChannels = 1;
    int encoderAudioQuality = 96; // high
};

// One recording from the default audio input into one file. GUI thread only.
class AudioFileRecorder {
public:
    virtual ~AudioFileRecorder() = default;

    // Starts capturing; false when capturing could not start.
    virtual bool record() = 0;
    // Stops capturing; what was recorded stays in the file.
    virtual void pause() = 0;
    // Ends the recording without waiting for the file to be finished: `finished`, when given, runs on
    // the GUI thread once it is complete. A later recorder may write the same path at once.
    virtual void stop(std::function<void()> finished) = 0;

    virtual void setMeteringEnabled(bool enabled) = 0;
    // Takes the input level over the time since the last update.
    virtual void updateMeters() = 0;
    // The length recorded so far, in seconds.
    virtual double currentTime() const = 0;
    // The average power of `channel` at the last update, in dB of full scale: -160 (silence) to 0.
    virtual float averagePower(int channel) const = 0;
};

// Makes the recorders.
class AudioRecorderBackend {
public:
    virtual ~AudioRecorderBackend() = default;

    // A recorder that writes to `path` (replacing the file), ready to record; nothing, with the reason
    // in `error`, when there is no input device or the format cannot be written.
    virtual std::unique_ptr<AudioFileRecorder> makeRecorder(const QString& path, const AudioRecorderSettings& settings,
                                                            QString* error) = 0;
};
