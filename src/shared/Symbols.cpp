/*
 * Draws the named SVG drawings as tinted images and icons. A name without a resource falls back to
 * "circle", and one renderer per resolved name is built on first use and kept in a function-local
 * cache for each later render. render paints the drawing into a transparent image sized in device
 * pixels, then tint recolours every pixel. icon hands deferredIcon a function that draws 16-point
 * pixmaps at ratios 1 and 2.
 */
#include "shared/Symbols.h"

#include "shared/DeferredIcon.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace Symbols {

namespace {

QString pathOf(const QString& name)
{
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
}

QSvgRenderer& rendererFor(const QString& name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    // An empty or unknown name resolves to "circle", so all such names share the circle's one
    // cache entry.
    const QString known = exists(name) ? name : QStringLiteral("circle");
    auto& renderer = cache[known];
    // cache[known] inserts an empty pointer on first lookup, so the renderer is built once per
    // name and then reused.
    if (!renderer)
        renderer = std::make_shared<QSvgRenderer>(pathOf(known));
    return *renderer;
}

// Black becomes `color`, white becomes transparent, and the greys between blend.
void tint(QImage& image, const QColor& color)
{
    const QRgb target = color.rgb();
    const int targetAlpha = color.alpha();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            if (alpha == 0)
                continue;
            const int lightness = qGray(pixel);
            // Darkness times alpha gives the coverage: opaque black gives 255, opaque grey of
            // lightness 128 gives 255 * 127 / 255 = 127, and opaque white gives 0.
            const int coverage = alpha * (255 - lightness) / 255;
            // The colour's own alpha scales the coverage: a colour at alpha 128 over full coverage
            // 255 gives 128 * 255 / 255 = 128.
            line[x] = qRgba(qRed(target), qGreen(target), qBlue(target), coverage * targetAlpha / 255);
        }
    }
}

} // namespace

bool exists(const QString& name)
{
    return !name.isEmpty() && QFile::exists(pathOf(name));
}

QImage render(const QString& name, const QSizeF& size, const QColor& color, qreal devicePixelRatio, bool keepAspect)
{
    const QSize pixels = (size * devicePixelRatio).toSize();
    // A size that rounds to zero pixels still gets a 1×1 image.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QRectF target(QPointF(0, 0), QSizeF(pixels));
    if (keepAspect) {
        // Example: 40×20 pixels gives a side of 20 and the square from (10, 0) to (30, 20).
        const qreal side = std::min(target.width(), target.height());
        target = QRectF(target.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    }
    {
        // The painter lives in its own scope so that it has finished before tint reads and
        // rewrites the pixels.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        rendererFor(name).render(&painter, target);
    }
    tint(image, color);
    // With the ratio set, an image of 32 pixels at ratio 2 lays out as 16 points, the requested
    // size.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QIcon icon(const QString& name, const QColor& color)
{
    return deferredIcon([name, color] {
        QIcon drawn;
        // Ratio 1 gives a 16-pixel image and ratio 2 a 32-pixel one.
        for (qreal ratio : {1.0, 2.0})
            drawn.addPixmap(QPixmap::fromImage(render(name, QSizeF(16, 16), color, ratio)));
        return drawn;
    });
}

} // namespace Symbols
