#include "chat/MessageViewModel.h"

#include "base/MainQueue.h"
#include "platform/Log.h"

#include <QPointer>

using Role = ResponseMessage::Role;
using Status = ResponseMessage::Status;

MessageViewModel::MessageViewModel(std::shared_ptr<AIChatService> chatService, QObject* parent)
    : QObject(parent)
    , m_chatService(std::move(chatService))
{
}

QFuture<void> MessageViewModel::send(const QString& text)
{
    append(new ResponseMessage(text, Role::user, false, Status::finished, this));
    const int index = static_cast<int>(m_messages.size()) - 1;
    // Made here, on the GUI thread; the service's thread only copies it.
    const QPointer<MessageViewModel> self(this);
    return m_chatService->continueChat(index, text, [self](int index, const ResponseMessage& update) {
        MainQueue::post([self, index, id = update.id(), message = update.message(), role = update.role(),
                         isNew = update.isNew(), status = update.status()] {
            if (self)
                self->applyUpdate(index, ResponseMessage(id, message, role, isNew, status));
        });
    });
}

void MessageViewModel::append(ResponseMessage* message)
{
    m_messages.append(message);
    emit messageAppended(static_cast<int>(m_messages.size()) - 1);
}

void MessageViewModel::applyUpdate(int index, const ResponseMessage& update)
{
    if (index < 0 || index > m_messages.size()) {
        logWarning(QStringLiteral("Chat update for message %1 ignored: the list holds %2 messages")
                       .arg(index)
                       .arg(m_messages.size()));
        return;
    }
    if (index == m_messages.size())
        append(new ResponseMessage(QString(), update.role(), false, Status::initial, this));
    ResponseMessage* message = m_messages.at(index);
    message->setRole(update.role());
    message->setStatus(update.status());
    message->setMessage(update.isNew() ? update.message() : message->message() + update.message());
}
