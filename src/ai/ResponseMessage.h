#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// One message of a chat conversation, observable by views, and the form in which the chat service
// reports a message it made or changed. In a report, `isNew` says whether `message` is the whole
// text (true) or a piece to append to the text already held. Two messages are equal when their ids
// are.
class ResponseMessage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(Role role READ role WRITE setRole NOTIFY roleChanged)
    Q_PROPERTY(Status status READ status WRITE setStatus NOTIFY statusChanged)
public:
    enum class Role { assistant, tool, user, system };
    Q_ENUM(Role)
    enum class Status { initial, updating, finished, failure };
    Q_ENUM(Status)

    ResponseMessage(const QUuid& id, const QString& message, Role role, bool isNew, Status status,
                    QObject* parent = nullptr);
    // With a fresh id.
    ResponseMessage(const QString& message, Role role, bool isNew, Status status, QObject* parent = nullptr);

    QUuid id() const { return m_id; }
    QString message() const { return m_message; }
    Role role() const { return m_role; }
    Status status() const { return m_status; }
    bool isNew() const { return m_isNew; }

    void setMessage(const QString& message);
    // Adds `piece` to the end of the text, in place: a long message is not copied again for each piece.
    void appendToMessage(QStringView piece);
    void setRole(Role role);
    void setStatus(Status status);

    // The text forms are the enumerators' names; reading accepts exactly those, case-sensitively.
    static QString text(Role role);
    static QString text(Status status);
    static std::optional<Role> roleFromText(const QString& text);
    static std::optional<Status> statusFromText(const QString& text);

signals:
    void messageChanged();
    void roleChanged();
    void statusChanged();

private:
    QUuid m_id;
    QString m_message;
    Role m_role;
    Status m_status;
    bool m_isNew;
};

bool operator==(const ResponseMessage& a, const ResponseMessage& b);

// Roles and statuses hash by their text forms.
size_t qHash(ResponseMessage::Role role, size_t seed = 0);
size_t qHash(ResponseMessage::Status status, size_t seed = 0);

// Receives the reports of a conversation: the message at `index` of the receiver's list now has the
// report's role and status, and the report's text as its text (`isNew`) or appended to it. A message
// not in the list yet comes at the index just past its end. The report is only lent for the call.
using UpdateCallback = std::function<void(int index, const ResponseMessage& message)>;
