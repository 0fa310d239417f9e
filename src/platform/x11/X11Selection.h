#pragma once

#include "platform/ClipboardSnapshot.h"
#include "platform/x11/X11Connection.h"

#include <QString>

#include <functional>
#include <optional>

// Reading another program's selection (PRIMARY, CLIPBOARD) over one of our connections. Every read
// ends by its deadline, whatever the owner does.
namespace X11Selection {

enum class Answer { Data, Refused, Late, TooLarge };

struct Reply {
    Answer answer = Answer::Late;
    ClipboardFormat format;
};

// The most a selection read as text may hold: 4 MiB of UTF-8, some two thousand pages, is ample for
// a prompt, and a larger one is refused before more than that is held, whatever the owner offers.
constexpr qint64 longestText = qint64(4) * 1024 * 1024;
// The most one format of a clipboard kept for putting back may hold.
constexpr qint64 largestFormat = qint64(256) * 1024 * 1024;
// The most formats a clipboard kept for putting back may offer: each costs a request to its owner,
// and programs offer a few dozen.
constexpr qsizetype mostOfferedFormats = 1024;

// The selection converted to `target`, large transfers (INCR) included, refused as TooLarge past
// `limit` bytes.
Reply read(X11Connection& connection, unsigned long selection, const QByteArray& target, Deadline deadline,
           qint64 limit = largestFormat);

struct TextReply {
    std::optional<QString> text; // none when it has no owner, offers no text, answers late, or is too large
    bool tooLarge = false;       // longer than longestText
};
TextReply readTextReply(X11Connection& connection, unsigned long selection, Deadline deadline);

// The selection as text; none when it has no owner, offers no text, answers late, or is too large.
std::optional<QString> readText(X11Connection& connection, unsigned long selection, Deadline deadline);

// Every format the selection's owner offers, all read by the deadline; none when one of them answers
// late or is larger than largestFormat, or the owner offers more than mostOfferedFormats: what is put back
// must be all there was. A format the owner refuses to hand out is left out.
std::optional<ClipboardSnapshot> save(X11Connection& connection, unsigned long selection, Deadline deadline);

// When the owner took the selection, in server time; none when it does not say.
std::optional<unsigned long> ownedSince(X11Connection& connection, unsigned long selection, Deadline deadline);

// The selection as text when `madeInTime` accepts the time its owner took it (ownedSince); none
// otherwise, and as readText() for the rest. The owner has `limit` for each of the two answers.
std::optional<QString> readTextOwnedSince(X11Connection& connection, unsigned long selection,
                                          const std::function<bool(unsigned long)>& madeInTime,
                                          std::chrono::milliseconds limit);

// The formats that name text, in the order we ask for them.
const QList<QByteArray>& textTargets();

} // namespace X11Selection
