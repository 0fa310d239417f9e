/*
 * Owns the list of open chat window controllers. Opening a window creates a pin model, a view and
 * a controller, lists the controller, and connects its close notice to deleteLater, so the
 * controller and its window are deleted after the close event has been handled. The controller's
 * onClose removes it from the list, and closeAll() closes whatever the list still holds.
 * Destruction disconnects the stored connections and deletes the controllers left in the list.
 */
#include "chat/ChatWindowManager.h"

#include "chat/ChatWindowController.h"
#include "chat/ChatWindowView.h"
#include "chat/PinnedModel.h"

ChatWindowManager::ChatWindowManager(ChatWindowPositionManager& positions)
    : m_positions(positions)
{
}

ChatWindowManager::~ChatWindowManager()
{
    // The list is moved out under the lock and deleted after it is released, so the controllers'
    // destructors run without holding the mutex.
    QList<ChatWindowController*> controllers;
    {
        QMutexLocker lock(&m_lock);
        for (const QMetaObject::Connection& observer : std::as_const(m_notificationObservers))
            disconnect(observer);
        m_notificationObservers.clear();
        controllers = std::exchange(m_windowCtrs, {});
    }
    qDeleteAll(controllers);
}

ChatWindowController* ChatWindowManager::openChatWindow(QWidget* content)
{
    auto* pinnedModel = new PinnedModel;
    auto* controller = new ChatWindowController(new ChatWindowView(content, *pinnedModel), nullptr, pinnedModel,
                                                m_positions);
    // This runs from the controller's Close handling and removes the controller from the list
    // before deleteLater runs.
    controller->onClose = [this, controller] { forget(controller); };
    {
        QMutexLocker lock(&m_lock);
        m_windowCtrs.append(controller);
        // Entries whose connection no longer holds are dropped, so the list does not grow with
        // every window ever opened.
        m_notificationObservers.removeIf([](const QMetaObject::Connection& observer) { return !observer; });
        // Closing starts inside the window's own event handling: the controller goes afterwards.
        m_notificationObservers.append(
            connect(controller, &ChatWindowController::windowWillClose, controller, &QObject::deleteLater));
    }
    controller->showWindow();
    return controller;
}

QList<ChatWindowController*> ChatWindowManager::windowCtrs() const
{
    QMutexLocker lock(&m_lock);
    return m_windowCtrs;
}

void ChatWindowManager::closeAll()
{
    // Iterates over a copy, because each close calls forget(), which changes the list.
    for (ChatWindowController* controller : windowCtrs())
        controller->window()->close();
}

void ChatWindowManager::forget(ChatWindowController* controller)
{
    QMutexLocker lock(&m_lock);
    m_windowCtrs.removeOne(controller);
}
