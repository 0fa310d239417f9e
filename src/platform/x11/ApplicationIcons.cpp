/*
 * Makes application icons. desktopIcon() loads a named icon from an absolute file path or from the
 * icon theme, and letterIcon() paints a fallback tile with the name's first letter.
 */
#include "platform/x11/ApplicationIcons.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon desktopIcon(const QString& value)
{
    if (value.isEmpty())
        return {};
    if (QDir::isAbsolutePath(value)) {
        const QIcon file(value);
        // A file that yields no 32-pixel pixmap, such as a missing or unreadable one, counts as no
        // icon at all.
        return file.pixmap(32).isNull() ? QIcon() : file;
    }
    return QIcon::fromTheme(value);
}

QIcon letterIcon(const QString& name)
{
    constexpr int side = 64;
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The tile is inset by 4 pixels on each side, giving a 56 by 56 shape with a corner radius of
    // 12.
    shape.addRoundedRect(QRectF(4, 4, side - 8, side - 8), 12, 12);
    painter.fillPath(shape, QColor(0x8E, 0x8E, 0x93));
    // Works on code points, so a first character outside the 16-bit range stays whole. An empty or
    // blank name leaves the tile without a letter.
    const QList<uint> codePoints = name.trimmed().toUcs4();
    if (!codePoints.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(34);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const char32_t first = codePoints.first();
        painter.drawText(QRectF(tile.rect()), Qt::AlignCenter, QString::fromUcs4(&first, 1).toUpper());
    }
    painter.end();
    return QIcon(QPixmap::fromImage(tile));
}
