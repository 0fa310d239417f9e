#include "widgets/IconImage.h"

#include "shared/Icon.h"
#include "shared/Symbols.h"

#include <QApplication>
#include <QHash>
#include <QPainter>

namespace {

QImage transparentSquare(qreal side, qreal devicePixelRatio)
{
    QImage image((QSizeF(side, side) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

QImage drawIcon(const QString& iconText, qreal iconSize, qreal side, qreal devicePixelRatio)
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

} // namespace

QImage iconImage(const QString& iconText, qreal iconSize, qreal side, qreal devicePixelRatio)
{
    // An icon with its shadow costs more to draw than all the rest of a bar, and every bar shows the
    // same few: each is drawn once. An image file is read anew, since it may have changed.
    if (parseIconForm(iconText).kind == IconForm::Kind::File)
        return drawIcon(iconText, iconSize, side, devicePixelRatio);
    static QHash<QString, QImage> drawn;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(iconText, QString::number(iconSize), QString::number(side),
                                 QString::number(devicePixelRatio), QApplication::font().key());
    auto found = drawn.constFind(key);
    if (found == drawn.constEnd())
        found = drawn.insert(key, drawIcon(iconText, iconSize, side, devicePixelRatio));
    return *found;
}

QImage symbolImage(const QString& name, qreal pointSize, qreal side, qreal devicePixelRatio)
{
    QImage image = transparentSquare(side, devicePixelRatio);
    QPainter painter(&image);
    const QImage symbol = Symbols::render(name, QSizeF(pointSize, pointSize), Qt::white, devicePixelRatio);
    painter.drawImage(QPointF((side - pointSize) / 2, (side - pointSize) / 2), symbol);
    return image;
}
