#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a test reads from an MPEG-4 audio file's boxes: its brand, its length, and the first audio
// track's sample format.
struct Mp4AudioInfo {
    QByteArray majorBrand;
    double duration = 0;    // seconds, from the movie header
    QByteArray sampleEntry; // "mp4a" for AAC and other MPEG-4 audio
    int channels = 0;
    int sampleRate = 0;
    int objectType = 0; // from the elementary stream descriptor: 0x40 is MPEG-4 audio (AAC)
};

// Nothing when the data is not such a file.
std::optional<Mp4AudioInfo> readMp4Audio(const QByteArray& file);
