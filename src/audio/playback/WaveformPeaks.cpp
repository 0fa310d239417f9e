/*
 * Decodes the file as mono floats through a fixed 8192-sample buffer. Each sample goes to its time
 * slice, which keeps its largest absolute value, and the slices are then scaled by the loudest
 * one.
 */
#include "audio/WaveformPeaks.h"

#include "audio/playback/Mpg123File.h"

#include <algorithm>
#include <array>
#include <cmath>

std::vector<float> readWaveformPeaks(const QString& path, int count)
{
    if (count <= 0)
        return {};
    QString error;
    const auto file = Mpg123File::open(path, Mpg123File::Output::MonoFloat, &error);
    if (!file)
        return {};

    std::vector<float> peaks(size_t(count), 0.0f);
    const qint64 total = file->frameCount();
    // 8192 floats, 32 KiB, reused for every read.
    std::array<float, 8192> buffer;
    qint64 index = 0;
    while (index < total) {
        const qint64 bytes = file->read(reinterpret_cast<char*>(buffer.data()), qint64(sizeof buffer));
        // If decoding stops early, the later slices stay 0.
        if (bytes <= 0)
            break;
        const qint64 samples = bytes / qint64(sizeof(float));
        for (qint64 i = 0; i < samples && index < total; ++i, ++index) {
            // Slice number = index × count / total; with total 1000 and count 10, sample 250 falls
            // in slice 2.
            float& peak = peaks[size_t(index * count / total)];
            peak = std::max(peak, std::fabs(buffer[size_t(i)]));
        }
    }

    const float loudest = *std::max_element(peaks.begin(), peaks.end());
    // A silent file keeps all zeros. The min keeps rounding from going above 1.
    if (loudest > 0)
        for (float& peak : peaks)
            peak = std::min(peak / loudest, 1.0f);
    return peaks;
}
