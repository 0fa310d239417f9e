/*
 * Splits a _NET_WM_ICON property into one image per width, height and pixel run.
 */
#include "platform/x11/NetWmIcon.h"

namespace {
// Larger than any icon a taskbar draws; a window claiming more is not believed.
constexpr quint32 kLargestSide = 1024;
} // namespace

QList<QImage> netWmIconImages(const QList<quint32>& items)
{
    QList<QImage> images;
    qsizetype at = 0;
    while (items.size() - at >= 2) {
        const quint32 width = items[at];
        const quint32 height = items[at + 1];
        at += 2;
        // A zero or oversized side stops parsing; the images already read are kept and nothing
        // after is.
        if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
            break;
        if (items.size() - at < qsizetype(width) * height)
            break;
        QImage image(int(width), int(height), QImage::Format_ARGB32);
        for (int y = 0; y < int(height); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < int(width); ++x)
                line[x] = items[at + qsizetype(y) * width + x];
        }
        at += qsizetype(width) * height;
        images.append(image);
    }
    return images;
}
