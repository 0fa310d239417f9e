#pragma once

#include "windows/WindowType.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

class HostingWindow;
class QWidget;
class ScreenInfo;

// Holds one panel or window of the window manager. Controllers are shared: the last holder letting go
// releases it, which runs `onClose` and empties its window (see make()).
class WindowController : public QObject {
    Q_OBJECT
public:
    // The controller owns `window`.
    static std::shared_ptr<WindowController> make(HostingWindow* window, WindowType type, const ScreenInfo& screens);
    // For a window that serves one showing after another, each with its own controller: the controller
    // holds the view `window` hosts now, and its release empties the window only while it still hosts
    // that view.
    static std::shared_ptr<WindowController> make(std::shared_ptr<HostingWindow> window, WindowType type,
                                                  const ScreenInfo& screens);
    ~WindowController() override;

    HostingWindow* window() const { return m_window; }
    WindowType type() const { return m_type; }

    // Run once, when the controller is released.
    std::function<void()> onClose;

    // The window's frame in desktop coordinates.
    QRectF frame() const;

    // Puts the window next to the pointer, on the screen under it, by the rule of placeNearPointer(); a
    // window placed below the pointer grows downward. Its view is never made taller than that screen
    // allows (panelHeightLimit()). Off every screen, nothing moves.
    void positionNearMouse();

    // Brings the window to the front; it takes the keyboard focus only if it is allowed to.
    void showWindow();
    // Closes the window; a shared one is only hidden, ready for its next showing.
    void close();

signals:
    // The window is closing, whoever closed it.
    void windowWillClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowController(std::shared_ptr<HostingWindow> window, WindowType type, const ScreenInfo& screens);
    static std::shared_ptr<WindowController> share(WindowController* controller);
    void release();

    std::shared_ptr<HostingWindow> m_held;
    HostingWindow* m_window;
    QPointer<QWidget> m_hosted;
    bool m_shared = false;
    WindowType m_type;
    const ScreenInfo& m_screens;
};
