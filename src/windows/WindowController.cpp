#include "windows/WindowController.h"

#include "platform/ScreenInfo.h"
#include "platform/WindowFrame.h"
#include "windows/FloatingPanel.h"
#include "windows/PanelPlacement.h"

#include <QEvent>

std::shared_ptr<WindowController> WindowController::make(HostingWindow* window, WindowType type,
                                                         const ScreenInfo& screens)
{
    // Releasing may happen inside the window's own close notification, so the object itself is
    // deleted only once control is back in the event loop.
    return std::shared_ptr<WindowController>(new WindowController(window, type, screens),
                                             [](WindowController* controller) {
                                                 controller->release();
                                                 controller->deleteLater();
                                             });
}

WindowController::WindowController(HostingWindow* window, WindowType type, const ScreenInfo& screens)
    : m_window(window)
    , m_type(type)
    , m_screens(screens)
{
    m_window->installEventFilter(this);
}

WindowController::~WindowController()
{
    delete m_window;
}

void WindowController::release()
{
    if (auto closing = std::exchange(onClose, nullptr))
        closing();
    m_window->setContentView(nullptr);
}

QRectF WindowController::frame() const
{
    const QWindow* handle = m_window->windowHandle();
    return m_screens.coordinates().fromQt(QRectF(handle ? windowFrame(*handle) : m_window->frameGeometry()));
}

void WindowController::positionNearMouse()
{
    const QPointF p = m_screens.mouseLocation();
    const std::optional<ScreenFrames> screen = screenUnderPointer(m_screens.screens(), p);
    if (!screen)
        return;
    const qreal limit = panelHeightLimit(screen->visibleFrame);
    if (QWidget* content = m_window->contentView())
        content->setMaximumHeight(static_cast<int>(limit));
    const QRectF current = frame();
    const QSizeF size(current.width(), std::min(current.height(), limit));
    const PanelPlace place = placeNearPointer(p, size, screen->visibleFrame);
    if (auto* panel = qobject_cast<FloatingPanel*>(m_window); panel && place.belowPointer)
        panel->setGrowsDownward(true);
    const ScreenCoordinates coordinates = m_screens.coordinates();
    const QRectF placed = coordinates.toQt(QRectF(place.origin, size));
    const QRect geometry(placed.topLeft().toPoint(), placed.size().toSize());
    if (auto* panel = qobject_cast<FloatingPanel*>(m_window))
        panel->place(geometry, coordinates.toQt(screen->visibleFrame).toRect());
    else
        m_window->setGeometry(geometry);
}

void WindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    const auto* panel = qobject_cast<FloatingPanel*>(m_window);
    if (!panel || panel->key())
        m_window->activateWindow();
}

void WindowController::close()
{
    m_window->close();
}

bool WindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close)
        emit windowWillClose();
    return QObject::eventFilter(watched, event);
}
