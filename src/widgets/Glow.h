#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>

// How far past its source's edges a glow of `radius` pixels reaches (three box blurs of half the
// radius each way).
constexpr int glowReach(int radius)
{
    return 3 * std::max(1, radius / 2);
}

// A soft glow of `source`'s shape: its alpha blurred by about `radius` pixels and filled with `color`.
// The result is larger than the source by `glowReach(radius)` on every side, so the glow fades out
// whole.
QImage glowImage(const QImage& source, int radius, const QColor& color);
