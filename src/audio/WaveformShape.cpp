#include "audio/WaveformShape.h"

#include <cmath>

namespace {
// Quiets the first and last share of the waveform so that it fades in and out.
double damping(double x, double share)
{
    if (share <= 0)
        return 1;
    const double edge = std::min(x, 1 - x);
    if (edge >= share)
        return 1;
    const double t = edge / share;
    return t * t;
}
} // namespace

int waveformColumns(qreal width, const WaveformSettings& settings)
{
    return std::max(0, int(std::lround(width * settings.scale)));
}

QPainterPath waveformShape(const std::vector<float>& peaks, const QSizeF& size, const WaveformSettings& settings)
{
    QPainterPath path;
    const size_t count = peaks.size();
    if (count == 0 || size.isEmpty())
        return path;

    const qreal middle = size.height() / 2;
    const qreal columnWidth = size.width() / qreal(count);
    std::vector<qreal> heights(count);
    for (size_t i = 0; i < count; ++i) {
        const double x = count > 1 ? double(i) / double(count - 1) : 0.5;
        heights[i] = peaks[i] * damping(x, settings.dampingShare) * settings.verticalScale * middle;
    }

    // Upper edge left to right, lower edge back; each peak spans its whole column.
    path.moveTo(0, middle);
    for (size_t i = 0; i < count; ++i) {
        path.lineTo(qreal(i) * columnWidth, middle - heights[i]);
        path.lineTo(qreal(i + 1) * columnWidth, middle - heights[i]);
    }
    for (size_t i = count; i-- > 0;) {
        path.lineTo(qreal(i + 1) * columnWidth, middle + heights[i]);
        path.lineTo(qreal(i) * columnWidth, middle + heights[i]);
    }
    path.closeSubpath();
    return path;
}
