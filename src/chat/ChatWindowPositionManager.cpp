/*
 * Stores and restores the one frame shared by all chat windows, as a string in the settings store,
 * and converts between Qt's window geometry and desktop coordinates through ScreenInfo.
 * restoreFrame() uses the stored frame when it overlaps some screen. Otherwise it centres a frame
 * of the stored size, or of the window's own, on the screen under the pointer. setFrame() turns an
 * outer frame into Qt's move and resize, which treat the decorations differently.
 */
#include "chat/ChatWindowPositionManager.h"

#include "chat/RectText.h"
#include "platform/ScreenInfo.h"
#include "shared/SettingsStore.h"

#include <QWidget>

const QString ChatWindowPositionManager::settingName = QStringLiteral("ChatWindowPosition");

ChatWindowPositionManager::ChatWindowPositionManager(SettingsStore& settings, const ScreenInfo& screens)
    : m_settings(settings)
    , m_screens(screens)
{
}

void ChatWindowPositionManager::restoreFrame(QWidget& window) const
{
    const QJsonValue stored = m_settings.value(settingName);
    // A value that is not a string, or that does not parse, counts as no stored frame.
    const std::optional<QRectF> storedFrame = stored.isString() ? rectFromString(stored.toString()) : std::nullopt;
    if (storedFrame && isOnAScreen(*storedFrame)) {
        setFrame(window, *storedFrame);
        return;
    }
    // A frame left on a screen that is gone would put the window out of reach.
    QRectF frame = frameOf(window);
    // Only the size survives from a frame that lies off every screen.
    if (storedFrame)
        frame.setSize(storedFrame->size());
    // When the pointer is over no screen, the frame keeps the window's current origin.
    if (const std::optional<QPointF> origin = originUnderPointer(frame.size()))
        frame.moveTo(*origin);
    setFrame(window, frame);
}

void ChatWindowPositionManager::saveFrame(const QWidget& window)
{
    m_settings.setValue(settingName, stringFromRect(frameOf(window)));
}

QRectF ChatWindowPositionManager::frameOf(const QWidget& window) const
{
    return m_screens.coordinates().fromQt(QRectF(window.frameGeometry()));
}

void ChatWindowPositionManager::setFrame(QWidget& window, const QRectF& frame) const
{
    const QRect qtFrame = m_screens.coordinates().toQt(frame).toRect();
    // The frame holds the decorations; Qt moves the frame but sizes the content.
    const QSize decorations = window.frameGeometry().size() - window.geometry().size();
    window.move(qtFrame.topLeft());
    window.resize(qtFrame.size() - decorations);
}

std::optional<QPointF> ChatWindowPositionManager::originUnderPointer(const QSizeF& size) const
{
    const QPointF pointer = m_screens.mouseLocation();
    for (const ScreenFrames& screen : m_screens.screens()) {
        if (!mouseInRect(pointer, screen.frame))
            continue;
        const QRectF& visible = screen.visibleFrame;
        // Example: a visible frame of (0, 25, 1440, 875) and a size of 420x560 give x = 0 + 1020 *
        // 0.5 = 510 and y = 25 + 315 * 0.75 = 261.25.
        return QPointF(visible.x() + (visible.width() - size.width()) * 0.5,
                       visible.y() + (visible.height() - size.height()) * 3 * 0.25);
    }
    return std::nullopt;
}

bool ChatWindowPositionManager::isOnAScreen(const QRectF& frame) const
{
    const QList<ScreenFrames> screens = m_screens.screens();
    // Any overlap counts, however small, so a frame that is mostly off screen still counts as
    // being on a screen.
    return std::any_of(screens.begin(), screens.end(),
                       [&](const ScreenFrames& screen) { return screen.frame.intersects(frame); });
}
