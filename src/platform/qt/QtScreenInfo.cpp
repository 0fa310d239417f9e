/*
 * Reports the screens and the pointer in ScreenCoordinates built from the primary screen's
 * geometry, with the primary screen listed first. The pointer is the tracker's last seen position
 * when there is one, otherwise QCursor's.
 */
#include "platform/qt/QtScreenInfo.h"

#include "platform/PointerTracker.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

QList<ScreenFrames> QtScreenInfo::screens() const
{
    const ScreenCoordinates converter = coordinates();
    QList<QScreen*> ordered = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    // removeOne fails when the primary screen is not in the list, and Qt's order is then kept.
    if (ordered.removeOne(primary))
        ordered.prepend(primary);

    QList<ScreenFrames> frames;
    for (const QScreen* screen : ordered)
        frames.append(
            {converter.fromQt(QRectF(screen->geometry())), converter.fromQt(QRectF(screen->availableGeometry()))});
    return frames;
}

QPointF QtScreenInfo::mouseLocation() const
{
    if (m_tracker) {
        if (const std::optional<QPointF> seen = m_tracker->lastPointerPosition())
            return coordinates().fromQt(*seen);
    }
    return coordinates().fromQt(QPointF(QCursor::pos()));
}

ScreenCoordinates QtScreenInfo::coordinates() const
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    // With no primary screen, the conversion is built on an empty rectangle.
    return ScreenCoordinates(primary ? QRectF(primary->geometry()) : QRectF());
}
