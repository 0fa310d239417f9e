#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QWidget;
class ScreenInfo;
class SettingsStore;

// Where chat windows go: the frame of the last chat window moved or resized is kept in the setting
// "ChatWindowPosition" (one value for all of them), and every chat window shown takes it. Frames are
// in desktop coordinates and include the window manager's decorations. GUI thread only.
class ChatWindowPositionManager {
public:
    static const QString settingName;

    ChatWindowPositionManager(SettingsStore& settings, const ScreenInfo& screens);

    // Gives `window` the stored frame. Without one, the window keeps its size and is placed on the
    // screen under the pointer: centred across the visible frame, its lower edge at three quarters
    // of the free height. A stored frame that lies on no screen only lends its size to that placement.
    // Off every screen, the pointer leaves the window where it is.
    void restoreFrame(QWidget& window) const;
    // Stores the frame `window` has now.
    void saveFrame(const QWidget& window);

    QRectF frameOf(const QWidget& window) const;
    void setFrame(QWidget& window, const QRectF& frame) const;

    // The origin of a frame of `size` placed by the pointer's screen, as restoreFrame() does.
    std::optional<QPointF> originUnderPointer(const QSizeF& size) const;

private:
    bool isOnAScreen(const QRectF& frame) const;

    SettingsStore& m_settings;
    const ScreenInfo& m_screens;
};
