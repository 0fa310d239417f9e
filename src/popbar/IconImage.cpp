/*
 * Renders icons into transparent square images scaled for the device pixel ratio. Each holds a
 * white ring two pixels wide inside a centred box iconSize across, with the last character of the
 * text drawn in its middle. symbolImage draws a named symbol the same way.
 */
#include "popbar/IconImage.h"

#include <QPainter>

QImage iconImage(const QString& iconText, qreal iconSize, qreal side, qreal devicePixelRatio)
{
    // The pixel size is side times the ratio: side 30 at ratio 2 gives 60 by 60. Setting the ratio
    // lets the painter work in points.
    QImage image((QSizeF(side, side) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    const QRectF box((side - iconSize) / 2, (side - iconSize) / 2, iconSize, iconSize);
    painter.drawEllipse(box.adjusted(2, 2, -2, -2));
    // Takes the text's last character; an empty text draws only the ring.
    painter.drawText(box, Qt::AlignCenter, iconText.right(1));
    return image;
}

QImage symbolImage(const QString& name, qreal pointSize, qreal side, qreal devicePixelRatio)
{
    return iconImage(name, pointSize, side, devicePixelRatio);
}
