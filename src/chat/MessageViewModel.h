#pragma once

#include "ai/ResponseMessage.h"
#include "chat/AIChatService.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <memory>

// The messages of a chat conversation, as a view shows them. The list only grows; a message changed
// in place announces the change itself, while the view model announces each message it appends.
// Lives on the GUI thread, where every change of the list and its messages is made.
class MessageViewModel : public QObject {
    Q_OBJECT
public:
    explicit MessageViewModel(std::shared_ptr<AIChatService> chatService, QObject* parent = nullptr);

    const QList<ResponseMessage*>& messages() const { return m_messages; }
    const std::shared_ptr<AIChatService>& chatService() const { return m_chatService; }
    void setChatService(std::shared_ptr<AIChatService> chatService) { m_chatService = std::move(chatService); }

    // Appends the user's message and asks the service to go on from it. The service's reports are
    // applied in the order it made them, on a later turn of the GUI thread (pieces that wait together
    // for it are added to their message at once); those arriving after the view model is gone are
    // dropped. The future finishes with the service's operation.
    QFuture<void> send(const QString& text);

signals:
    void messageAppended(int index);

private:
    void append(ResponseMessage* message);
    void applyUpdate(int index, const ResponseMessage& update);

    QList<ResponseMessage*> m_messages; // owned as children
    std::shared_ptr<AIChatService> m_chatService;
};
