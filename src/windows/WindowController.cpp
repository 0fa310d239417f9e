/*
 * Wraps one hosting window in a shared controller. When the last owner lets go, the controller
 * runs onClose and empties the window, and the object itself is deleted later from the event loop.
 * Both make() overloads go through share(). The overload for a shared window also records the
 * hosted view, so that release() clears the window only while it still shows that view. The
 * controller watches the window's Close events to emit windowWillClose. It computes frames and
 * pointer placement through ScreenInfo's coordinate conversions.
 */
#include "windows/WindowController.h"

#include "platform/ScreenInfo.h"
#include "platform/WindowFrame.h"
#include "windows/FloatingPanel.h"
#include "windows/PanelPlacement.h"

#include <QEvent>

std::shared_ptr<WindowController> WindowController::make(HostingWindow* window, WindowType type,
                                                         const ScreenInfo& screens)
{
    // This controller alone owns the window, so m_shared stays false and release always empties
    // it.
    return share(new WindowController(std::shared_ptr<HostingWindow>(window), type, screens));
}

std::shared_ptr<WindowController> WindowController::make(std::shared_ptr<HostingWindow> window, WindowType type,
                                                         const ScreenInfo& screens)
{
    auto* controller = new WindowController(std::move(window), type, screens);
    controller->m_shared = true;
    // Recorded now, before a later showing can put its own view into the shared window.
    controller->m_hosted = controller->m_window->contentView();
    return share(controller);
}

std::shared_ptr<WindowController> WindowController::share(WindowController* controller)
{
    // Releasing may happen inside the window's own close notification, so the object itself is
    // deleted only once control is back in the event loop.
    return std::shared_ptr<WindowController>(controller, [](WindowController* held) {
        held->release();
        held->deleteLater();
    });
}

WindowController::WindowController(std::shared_ptr<HostingWindow> window, WindowType type, const ScreenInfo& screens)
    : m_held(std::move(window))
    , m_window(m_held.get())
    , m_type(type)
    , m_screens(screens)
{
    m_window->installEventFilter(this);
}

WindowController::~WindowController() = default;

void WindowController::release()
{
    // std::exchange clears onClose before it is called, so it runs at most once.
    if (auto closing = std::exchange(onClose, nullptr))
        closing();
    // A shared window may already show the next view.
    if (!m_shared || m_window->contentView() == m_hosted)
        m_window->setContentView(nullptr);
}

QRectF WindowController::frame() const
{
    // A hidden window's native one keeps the place and size it was last shown with.
    const QWindow* handle = m_window->windowHandle();
    return m_screens.coordinates().fromQt(
        QRectF(handle && handle->isVisible() ? windowFrame(*handle) : m_window->frameGeometry()));
}

void WindowController::positionNearMouse()
{
    const QPointF p = m_screens.mouseLocation();
    const std::optional<ScreenFrames> screen = screenUnderPointer(m_screens.screens(), p);
    if (!screen)
        return;
    // Example: a visible frame 900 high gives a limit of 900 − 2×20 = 860, and a panel 1000 high
    // is placed as 860 high.
    const qreal limit = panelHeightLimit(screen->visibleFrame);
    if (QWidget* content = m_window->contentView())
        content->setMaximumHeight(static_cast<int>(limit));
    const QRectF current = frame();
    const QSizeF size(current.width(), std::min(current.height(), limit));
    const PanelPlace place = placeNearPointer(p, size, screen->visibleFrame);
    const ScreenCoordinates coordinates = m_screens.coordinates();
    // placeNearPointer works in desktop coordinates, where y grows upward, so its result is
    // converted back to Qt's before it is applied.
    const QRectF placed = coordinates.toQt(QRectF(place.origin, size));
    const QRect geometry(placed.topLeft().toPoint(), placed.size().toSize());
    // A floating panel also gets the visible frame and the side, so it can grow away from the
    // pointer; any other window just takes the geometry.
    if (auto* panel = qobject_cast<FloatingPanel*>(m_window))
        panel->place(geometry, coordinates.toQt(screen->visibleFrame).toRect(), place.belowPointer);
    else
        m_window->setGeometry(geometry);
}

void WindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    const auto* panel = qobject_cast<FloatingPanel*>(m_window);
    // A floating panel whose key() is false is shown without being activated; every other window
    // is activated.
    if (!panel || panel->key())
        m_window->activateWindow();
}

void WindowController::close()
{
    // An owned window is closed for real, and its Close event reaches eventFilter, which emits
    // windowWillClose.
    if (!m_shared) {
        m_window->close();
        return;
    }
    // Closing would destroy the native window, which the next showing would have to make anew.
    emit windowWillClose();
    m_window->hide();
}

bool WindowController::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on unfiltered, so the window still handles its own close.
    if (watched == m_window && event->type() == QEvent::Close)
        emit windowWillClose();
    return QObject::eventFilter(watched, event);
}
