/*
 * Renders the tray icon from an SVG asset, or falls back to a built-in symbol when the asset does
 * not load.
 */
#include "app/StatusImage.h"

#include "shared/Symbols.h"

#include <QPainter>
#include <QSvgRenderer>

QImage statusImage(const QString& assetPath, qreal devicePixelRatio)
{
    const QSizeF size(18, 18);
    QSvgRenderer asset(assetPath);
    if (!asset.isValid())
        return Symbols::render(QStringLiteral("sparkles"), size, Qt::white, devicePixelRatio);

    // Sized in device pixels and then tagged with the ratio. At ratio 2, the 18 points become 36
    // by 36 pixels.
    QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        asset.render(&painter, QRectF(QPointF(0, 0), size * devicePixelRatio));
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}
