/*
 * Renders the application icon from an SVG, preferring an installed theme file to the embedded
 * resource, at seven sizes. It passes the drawing function to deferredIcon and sets the result as
 * the default window icon.
 */
#include "app/ApplicationIcon.h"

#include "shared/DeferredIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QSvgRenderer>

namespace {

QString iconFile()
{
    const QString installed = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                     QStringLiteral("icons/hicolor/scalable/apps/quillmothai.svg"));
    return installed.isEmpty() ? QStringLiteral(":/quillmothai.svg") : installed;
}

QIcon drawApplicationIcon()
{
    QSvgRenderer renderer(iconFile());
    if (!renderer.isValid())
        renderer.load(QStringLiteral(":/quillmothai.svg"));
    QIcon icon;
    // Each size is a separate pixmap, so QIcon can pick the nearest one rather than scale a single
    // image.
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // Ended before addPixmap so the drawing on the pixmap is finished.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon applicationIcon()
{
    return deferredIcon(drawApplicationIcon);
}

void setApplicationIcon()
{
    QGuiApplication::setWindowIcon(applicationIcon());
}
