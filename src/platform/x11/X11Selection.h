#pragma once

#include "platform/ClipboardSnapshot.h"
#include "platform/x11/X11Connection.h"

#include <QString>

#include <optional>

// Reading another program's selection (PRIMARY, CLIPBOARD) over one of our connections. Every read
// ends by its deadline, whatever the owner does.
namespace X11Selection {

enum class Answer { Data, Refused, Late };

struct Reply {
    Answer answer = Answer::Late;
    ClipboardFormat format;
};

// The selection converted to `target`, large transfers (INCR) included.
Reply read(X11Connection& connection, unsigned long selection, const QByteArray& target, Deadline deadline);

// The selection as text; none when it has no owner, offers no text, or answers late.
std::optional<QString> readText(X11Connection& connection, unsigned long selection, Deadline deadline);

// Every format the selection's owner offers; none when the owner answers late.
std::optional<ClipboardSnapshot> save(X11Connection& connection, unsigned long selection, Deadline deadline);

// When the owner took the selection, in server time; none when it does not say.
std::optional<unsigned long> ownedSince(X11Connection& connection, unsigned long selection, Deadline deadline);

// The formats that name text, in the order we ask for them.
const QList<QByteArray>& textTargets();

} // namespace X11Selection
