#include "widgets/IconImage.h"

#include "shared/Icon.h"
#include "shared/Symbols.h"

#include <QPainter>

namespace {

QImage transparentSquare(qreal side, qreal devicePixelRatio)
{
    QImage image((QSizeF(side, side) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage iconImage(const QString& iconText, qreal iconSize, qreal side, qreal devicePixelRatio)
{
    Icon icon(iconText, iconSize);
    QPalette palette = icon.palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    icon.setPalette(palette);
    icon.setAttribute(Qt::WA_TranslucentBackground);
    // A grab draws the icon's shadow effect, which rendering into an image leaves out.
    const QPixmap drawn = icon.grab();
    QImage image = transparentSquare(side, devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF outer = icon.sizeHint();
    painter.drawPixmap(QRectF(QPointF((side - outer.width()) / 2, (side - outer.height()) / 2), outer), drawn,
                       drawn.rect());
    return image;
}

QImage symbolImage(const QString& name, qreal pointSize, qreal side, qreal devicePixelRatio)
{
    QImage image = transparentSquare(side, devicePixelRatio);
    QPainter painter(&image);
    const QImage symbol = Symbols::render(name, QSizeF(pointSize, pointSize), Qt::white, devicePixelRatio);
    painter.drawImage(QPointF((side - pointSize) / 2, (side - pointSize) / 2), symbol);
    return image;
}
