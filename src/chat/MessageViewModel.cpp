#include "chat/MessageViewModel.h"

#include "base/MainQueue.h"
#include "platform/Log.h"

#include <QPointer>

#include <mutex>

using Role = ResponseMessage::Role;
using Status = ResponseMessage::Status;

namespace {

// A report of the service, copied off its thread.
struct Report {
    int index;
    QUuid id;
    QString message;
    Role role;
    bool isNew;
    Status status;
};

// The reports made since the GUI thread last took them. Pieces added to one message one after another
// wait as one: a fast stream posts one event, and changes the message once, per turn.
struct WaitingReports {
    std::mutex lock;
    QList<Report> reports;
};

} // namespace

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
    const auto waiting = std::make_shared<WaitingReports>();
    return m_chatService->continueChat(index, text, [self, waiting](int index, const ResponseMessage& update) {
        {
            const std::lock_guard hold(waiting->lock);
            QList<Report>& reports = waiting->reports;
            const bool posted = !reports.isEmpty();
            if (posted && !update.isNew() && reports.last().index == index && reports.last().role == update.role()
                && reports.last().status == update.status()) {
                reports.last().message += update.message();
                return;
            }
            reports.append({index, update.id(), update.message(), update.role(), update.isNew(), update.status()});
            if (posted)
                return; // their turn is posted already
        }
        MainQueue::post([self, waiting] {
            QList<Report> reports;
            {
                const std::lock_guard hold(waiting->lock);
                reports.swap(waiting->reports);
            }
            for (const Report& report : std::as_const(reports)) {
                if (self)
                    self->applyUpdate(
                        report.index,
                        ResponseMessage(report.id, report.message, report.role, report.isNew, report.status));
            }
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
    if (update.isNew())
        message->setMessage(update.message());
    else
        message->appendToMessage(update.message());
}
