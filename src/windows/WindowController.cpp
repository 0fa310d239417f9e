#include "windows/WindowController.h"

#include "platform/ScreenInfo.h"
#include "platform/WindowFrame.h"
#include "windows/FloatingPanel.h"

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
    const QList<ScreenFrames> screens = m_screens.screens();
    const auto screen = std::find_if(screens.begin(), screens.end(),
                                     [&](const ScreenFrames& s) { return mouseInRect(p, s.frame); });
    if (screen == screens.end())
        return;
    const QRectF& visible = screen->visibleFrame;
    const QRectF current = frame();
    const qreal width = current.width();

    qreal x = p.x() - width / 2;
    if (x <= visible.left())
        x = visible.left();
    x = std::min(x, visible.left() + visible.width() - width);

    qreal y = p.y() + 18;
    const qreal visibleTop = visible.top() + visible.height();
    if (visibleTop < y)
        y = p.y() - 48;
    // A panel taller than the room above the pointer would start off screen, its top unreachable.
    if (y + current.height() > visibleTop)
        y = std::max(visible.top(), visibleTop - current.height());

    const QRectF placed = m_screens.coordinates().toQt(QRectF(x, y, width, current.height()));
    m_window->move(placed.topLeft().toPoint());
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
