/*
 * Ties one chat window to the shared frame store and to its pin model. It filters the widget's
 * events to save the frame after moves and resizes and to run onClose on the first close. It also
 * filters the native window's expose events, so the frame is placed once the window is on screen.
 * Placement runs from the main queue after showWindow(), and saving stays off until that first
 * placement. The pin state becomes the stay-on-top flag both at construction and on every change
 * of the model.
 */
#include "chat/ChatWindowController.h"

#include "base/MainQueue.h"
#include "chat/ChatWindowPositionManager.h"
#include "chat/PinnedModel.h"

#include <QEvent>
#include <QWindow>

ChatWindowController::ChatWindowController(QWidget* window, std::function<void()> onClose, PinnedModel* pinnedModel,
                                           ChatWindowPositionManager& positions)
    : onClose(std::move(onClose))
    , m_window(window)
    , m_pinnedModel(pinnedModel)
    , m_positions(positions)
{
    // Parented to the controller, the model is deleted with it.
    m_pinnedModel->setParent(this);
    // The widget's Move, Resize and Close events all reach eventFilter() through this.
    m_window->installEventFilter(this);
    connect(m_pinnedModel, &PinnedModel::pinnedChanged, this, &ChatWindowController::applyPinned);
    // The signal fires only on changes, so the model's starting state is applied by hand.
    applyPinned(m_pinnedModel->pinned());
}

ChatWindowController::~ChatWindowController()
{
    // The window has no parent here, so it is deleted explicitly; once Qt has deleted it, the
    // QPointer is null and this does nothing.
    delete m_window;
}

void ChatWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // The QPointer skips the placement when the controller was deleted before the queue got to it.
    MainQueue::post([self = QPointer<ChatWindowController>(this)] {
        if (self)
            self->restoreFrame();
    });
}

void ChatWindowController::restoreFrame()
{
    if (!m_window)
        return;
    QWindow* handle = m_window->windowHandle();
    // Without a handle, or before the window is exposed, placement waits; the filter goes on the
    // handle only once, guarded by m_restorePending, and with no handle nothing stays pending
    // until showWindow() runs again.
    if (!handle || !handle->isExposed()) {
        if (handle && !m_restorePending)
            handle->installEventFilter(this);
        m_restorePending = handle != nullptr;
        return;
    }
    m_restorePending = false;
    // From here on, moves and resizes are saved; those caused by the placement itself store the
    // frame just placed.
    m_restored = true;
    m_positions.restoreFrame(*m_window);
}

void ChatWindowController::windowDidMove(QObject* object)
{
    saveFrameLater(object);
}

void ChatWindowController::windowDidResize(QObject* object)
{
    saveFrameLater(object);
}

void ChatWindowController::saveFrameLater(QObject* object)
{
    auto* window = qobject_cast<QWidget*>(object);
    if (!window || !window->isWindow() || !m_restored)
        return;
    // Both the controller and the window may be gone by the time the queue runs this, so both are
    // checked.
    MainQueue::post([self = QPointer<ChatWindowController>(this), window = QPointer<QWidget>(window)] {
        if (self && window)
            self->m_positions.saveFrame(*window);
    });
}

void ChatWindowController::applyPinned(bool pinned)
{
    const Qt::WindowFlags flags = m_window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, pinned);
    // Told to the window system directly: a widget whose flags change is hidden and shown again,
    // which lets the window manager place it anew.
    m_window->overrideWindowFlags(flags);
    // Before the window is first shown there is no handle, and only the widget's flags change.
    if (QWindow* handle = m_window->windowHandle())
        handle->setFlags(flags);
}

bool ChatWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
            windowDidMove(watched);
            break;
        case QEvent::Resize:
            windowDidResize(watched);
            break;
        case QEvent::Close:
            emit windowWillClose();
            // std::exchange empties onClose before it runs, so a second Close event finds nothing
            // to call.
            if (auto closing = std::exchange(onClose, nullptr))
                closing();
            break;
        default:
            break;
        }
    } else if (m_restorePending && m_window && watched == m_window->windowHandle() && event->type() == QEvent::Expose) {
        // Placed once the event has been handled: the window is on screen by then.
        MainQueue::post([self = QPointer<ChatWindowController>(this)] {
            if (self && self->m_restorePending)
                self->restoreFrame();
        });
    }
    // The base result is returned, so the window still receives every event it was sent.
    return QObject::eventFilter(watched, event);
}
