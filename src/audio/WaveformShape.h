#pragma once

#include <QPainterPath>
#include <QSizeF>

#include <vector>

// How a waveform is drawn; the same for every file.
struct WaveformSettings {
    double dampingShare = 0.125; // of the width, at both ends, eased as x squared
    double verticalScale = 0.95;
    qreal scale = 1; // device pixels per point: one peak per device pixel
    bool antialiased = false;
};

// The number of peaks that fill a width: one per device pixel.
int waveformColumns(qreal width, const WaveformSettings& settings);

// A filled shape of the peaks, mirrored about the middle line, filling `size` from left to right.
QPainterPath waveformShape(const std::vector<float>& peaks, const QSizeF& size, const WaveformSettings& settings);
