#pragma once

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QObject>

class ChatWindowController;
class ChatWindowPositionManager;
class QWidget;

// Keeps the open chat windows. Each window is let go when it closes; the rest close with the
// manager. GUI thread only.
class ChatWindowManager : public QObject {
    Q_OBJECT
public:
    explicit ChatWindowManager(ChatWindowPositionManager& positions);
    ~ChatWindowManager() override;

    // Opens and shows a new chat window around `content`, which it takes over.
    ChatWindowController* openChatWindow(QWidget* content);
    QList<ChatWindowController*> windowCtrs() const;
    void closeAll();

private:
    void forget(ChatWindowController* controller);

    ChatWindowPositionManager& m_positions;
    mutable QMutex m_lock; // guards the two lists
    QList<ChatWindowController*> m_windowCtrs;
    QList<QMetaObject::Connection> m_notificationObservers;
};
