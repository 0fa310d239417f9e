#pragma once

#include <QFile>
#include <QString>

#include <memory>

struct mpg123_handle_struct;

// One MP3 file opened for decoding with libmpg123, at the file's own sample rate. The length is
// exact: the whole file is scanned when it is opened, which reads frame headers only.
class Mpg123File {
public:
    enum class Output {
        Int16,     // interleaved 16-bit samples in the file's channel count, for playback
        MonoFloat, // 32-bit float samples mixed down to one channel, for analysis
    };

    // Gives none and a description of the problem when the file cannot be read as MP3 audio.
    static std::unique_ptr<Mpg123File> open(const QString& path, Output output, QString* error);
    ~Mpg123File();
    Mpg123File(const Mpg123File&) = delete;
    Mpg123File& operator=(const Mpg123File&) = delete;

    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    int bytesPerFrame() const { return m_bytesPerFrame; }
    qint64 frameCount() const { return m_frames; } // samples per channel
    double duration() const { return double(m_frames) / m_rate; }

    // Decodes whole frames into `data`; 0 at the end of the file or on a decoding error.
    qint64 read(char* data, qint64 maxBytes);

    // Moves the decoding position to a frame (sample-exact, since the file was scanned).
    bool seek(qint64 frame);

private:
    Mpg123File() = default;

    QFile m_file;
    mpg123_handle_struct* m_handle = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    int m_bytesPerFrame = 0;
    qint64 m_frames = 0;
};
