#pragma once

#include <QString>

#include <functional>
#include <vector>

// Reads an MP3 file and reduces it to `count` peaks, one per equal slice of time: the largest
// absolute sample of the slice, scaled so that the loudest slice is 1. Decodes in a small buffer, so
// memory does not grow with the file. Empty when the file cannot be read. Safe on any thread.
std::vector<float> readWaveformPeaks(const QString& path, int count);

using WaveformReader = std::function<std::vector<float>(const QString& path, int count)>;
