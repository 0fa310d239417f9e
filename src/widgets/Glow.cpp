/*
 * Builds a glow from a source's alpha. The source is copied into a transparent canvas padded by
 * the glow's reach, the alpha plane is blurred by alternating row and column box passes, and the
 * result is filled with one colour and premultiplied. The output keeps the source's device pixel
 * ratio, so drawing it offset by the reach in logical units lays it under the source.
 */
#include "widgets/Glow.h"

#include <QPainter>

#include <vector>

namespace {

// One box-blur pass over an alpha plane, along rows (step 1) or columns (step = width).
void boxBlur(std::vector<int>& alpha, int width, int height, int radius, bool horizontal)
{
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int step = horizontal ? 1 : width;
    std::vector<int> line(length);
    for (int l = 0; l < lines; ++l) {
        const int start = horizontal ? l * width : l;
        // The window starts over indices -radius..radius, and pixels outside the line count as
        // zero, so the glow fades at the edges instead of repeating them.
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? alpha[start + i * step] : 0;
        for (int i = 0; i < length; ++i) {
            // Results go to a separate line buffer because the sliding sum still reads the
            // unblurred values ahead of it.
            line[i] = sum / (2 * radius + 1);
            const int out = i - radius;
            const int in = i + radius + 1;
            sum -= (out >= 0) ? alpha[start + out * step] : 0;
            sum += (in < length) ? alpha[start + in * step] : 0;
        }
        for (int i = 0; i < length; ++i)
            alpha[start + i * step] = line[i];
    }
}

} // namespace

QImage glowImage(const QImage& source, int radius, const QColor& color)
{
    const int reach = glowReach(radius);
    const int width = source.width() + 2 * reach;
    const int height = source.height() + 2 * reach;
    QImage padded(width, height, QImage::Format_ARGB32_Premultiplied);
    padded.fill(Qt::transparent);
    {
        QPainter painter(&padded);
        // At its pixel size: drawn by its device pixel ratio, a high-density source would shrink.
        painter.drawImage(QRect(QPoint(reach, reach), source.size()), source);
    }
    std::vector<int> alpha(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(padded.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[static_cast<size_t>(y) * width + x] = qAlpha(row[x]);
    }
    // Three box passes each way come close to a Gaussian blur.
    const int passRadius = reach / 3;
    // For radius 10: reach is 15 and the pass radius is 5, so three passes each way spread alpha
    // at most 15 pixels, which is exactly the padding, and nothing is cut at the canvas edge.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, width, height, passRadius, true);
        boxBlur(alpha, width, height, passRadius, false);
    }
    QImage glow(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(glow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Each blurred value is an average of 0..255 values, so it stays in range; scaling it
            // by the colour's alpha lets a half-transparent colour halve the whole glow.
            const int a = alpha[static_cast<size_t>(y) * width + x] * color.alpha() / 255;
            row[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), a));
        }
    }
    glow.setDevicePixelRatio(source.devicePixelRatio());
    return glow;
}
