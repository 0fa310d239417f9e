/*
 * Backs the observable chat message: the constructors store the fields, and each setter writes its
 * value and emits its change signal only when the value differs. appendToMessage grows the text
 * and signals for any non-empty piece. Roles and statuses convert to and from fixed text tables
 * indexed by enumerator value, and the hashes use those tables too. Equality looks at ids alone.
 */
#include "ai/ResponseMessage.h"

#include <QHashFunctions>

#include <array>

namespace {

// The order must match the Role enumerators: text() indexes by the enumerator's value and fromText
// casts an index back, so "tool" at index 1 is Role::tool.
const std::array<QString, 4> kRoleTexts = {QStringLiteral("assistant"), QStringLiteral("tool"), QStringLiteral("user"),
                                           QStringLiteral("system")};
const std::array<QString, 4> kStatusTexts = {QStringLiteral("initial"), QStringLiteral("updating"),
                                             QStringLiteral("finished"), QStringLiteral("failure")};

// A linear, exact and case-sensitive search, so "Tool" or " tool" gives nullopt.
template <typename Enum>
std::optional<Enum> fromText(const std::array<QString, 4>& texts, const QString& text)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text)
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

} // namespace

ResponseMessage::ResponseMessage(const QUuid& id, const QString& message, Role role, bool isNew, Status status,
                                 QObject* parent)
    : QObject(parent)
    , m_id(id)
    , m_message(message)
    , m_role(role)
    , m_status(status)
    , m_isNew(isNew)
{
}

// Two messages made this way get different random ids, so they never compare equal, even with the
// same text and role.
ResponseMessage::ResponseMessage(const QString& message, Role role, bool isNew, Status status, QObject* parent)
    : ResponseMessage(QUuid::createUuid(), message, role, isNew, status, parent)
{
}

void ResponseMessage::setMessage(const QString& message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
}

void ResponseMessage::appendToMessage(QStringView piece)
{
    // Unlike setMessage there is no comparison: every non-empty piece emits messageChanged.
    if (piece.isEmpty())
        return;
    m_message += piece;
    emit messageChanged();
}

void ResponseMessage::setRole(Role role)
{
    if (role == m_role)
        return;
    m_role = role;
    emit roleChanged();
}

void ResponseMessage::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

QString ResponseMessage::text(Role role)
{
    // The enumerator's value is the array index, so only the four declared values are valid here.
    return kRoleTexts[static_cast<std::size_t>(role)];
}

QString ResponseMessage::text(Status status)
{
    return kStatusTexts[static_cast<std::size_t>(status)];
}

std::optional<ResponseMessage::Role> ResponseMessage::roleFromText(const QString& text)
{
    return fromText<Role>(kRoleTexts, text);
}

std::optional<ResponseMessage::Status> ResponseMessage::statusFromText(const QString& text)
{
    return fromText<Status>(kStatusTexts, text);
}

// Text, role and status play no part: two objects with one id are equal even while their texts
// differ.
bool operator==(const ResponseMessage& a, const ResponseMessage& b)
{
    return a.id() == b.id();
}

// Hashing the text form keeps hashes tied to the same tables that text() and the readers use.
size_t qHash(ResponseMessage::Role role, size_t seed)
{
    return qHash(ResponseMessage::text(role), seed);
}

size_t qHash(ResponseMessage::Status status, size_t seed)
{
    return qHash(ResponseMessage::text(status), seed);
}
