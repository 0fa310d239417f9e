#pragma once

#include <QColor>
#include <QImage>

// A soft glow of `source`'s shape: its alpha blurred by about `radius` pixels and filled with `color`.
// The result is larger than the source by `radius` on every side.
QImage glowImage(const QImage& source, int radius, const QColor& color);
