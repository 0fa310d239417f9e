#include "platform/x11/X11Selection.h"

#include <QSet>

#include <utility>

#include "platform/x11/XlibSupport.h"

namespace X11Selection {

namespace {
// Targets that describe or act on the selection instead of holding its contents.
const QSet<QByteArray>& metaTargets()
{
    static const QSet<QByteArray> targets{"TARGETS", "MULTIPLE",         "TIMESTAMP",       "SAVE_TARGETS",
                                          "DELETE",  "INSERT_SELECTION", "INSERT_PROPERTY", "ATOM_PAIR"};
    return targets;
}

// The rest of an INCR transfer: chunks arrive as new values of the property until an empty one.
Reply readIncrementally(X11Connection& connection, Atom property, Deadline deadline, qint64 limit)
{
    Display* display = connection.display();
    Reply reply;
    for (bool first = true;; first = false) {
        XEvent event;
        const bool arrived = waitForEvent(display, event, deadline, [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.window == connection.window() && e.xproperty.atom == property
                && e.xproperty.state == PropertyNewValue;
        });
        if (!arrived)
            return {};
        // A chunk past the limit is never held whole, however large the owner made it.
        const qint64 allowed = limit - reply.format.data.size();
        const std::optional<PropertyValue> chunk = readProperty(display, connection.window(), property, true,
                                                                allowed + 1);
        if (!chunk)
            return {};
        if (first) {
            reply.format.type = connection.atomName(chunk->type);
            reply.format.bits = chunk->bits;
        }
        if (chunk->data.isEmpty()) {
            reply.answer = Answer::Data;
            return reply;
        }
        if (chunk->cut || chunk->data.size() > allowed)
            return {Answer::TooLarge, {}};
        reply.format.data.append(chunk->data);
    }
}

void dropPropertyNotices(X11Connection& connection, Atom property)
{
    struct Wanted {
        Window window;
        Atom property;
    } wanted{connection.window(), property};
    const auto matches = [](Display*, XEvent* e, XPointer arg) -> Bool {
        const auto* w = reinterpret_cast<const Wanted*>(arg);
        return e->type == PropertyNotify && e->xproperty.window == w->window && e->xproperty.atom == w->property;
    };
    XEvent dropped;
    while (XCheckIfEvent(connection.display(), &dropped, matches, reinterpret_cast<XPointer>(&wanted))) {}
}

// Waits for the owner's word on `target`: the property it answered in, None when it refused, nothing
// when it did not answer by the deadline (the connection is then left to be opened anew). The notices
// of the owner's writing that answer are dropped: they are no chunk of a transfer in pieces, which
// the owner only begins once the answer is taken.
std::optional<Atom> awaitAnswer(X11Connection& connection, unsigned long selection, const QByteArray& target,
                                Deadline deadline)
{
    const Atom targetAtom = connection.atom(target);
    XEvent event;
    // The answers to other requests still waited for stay queued for their own turn.
    const bool answered = waitForEventKeepingOthers(connection.display(), event, deadline, [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == connection.window()
            && e.xselection.selection == selection && e.xselection.target == targetAtom;
    });
    if (!answered) {
        connection.markAnswerOutstanding();
        return std::nullopt;
    }
    if (event.xselection.property == None)
        return Atom(None);
    // Asked for in the property named after the target.
    dropPropertyNotices(connection, targetAtom);
    return targetAtom;
}

// The answer in `target` from the property it came in, read and removed; a transfer in pieces is
// read on to its end.
Reply takeAnswer(X11Connection& connection, const QByteArray& target, const std::optional<PropertyValue>& value,
                 Deadline deadline, qint64 limit)
{
    const Atom property = connection.atom(target);
    if (!value)
        return {Answer::Refused, {}};
    if (value->cut || value->data.size() > limit) {
        XDeleteProperty(connection.display(), connection.window(), property);
        return {Answer::TooLarge, {}};
    }
    if (value->type == connection.atom("INCR")) {
        // The owner announces the least it will send: more than the limit is refused before a piece
        // of it is taken.
        if (qint64(cardinalOf(value).value_or(0)) > limit) {
            connection.markAnswerOutstanding(); // the owner may send its first piece all the same
            return {Answer::TooLarge, {}};
        }
        Reply reply = readIncrementally(connection, property, deadline, limit);
        if (reply.answer != Answer::Data)
            connection.markAnswerOutstanding(); // the owner may go on sending chunks
        reply.format.target = target;
        return reply;
    }
    return {Answer::Data, {target, connection.atomName(value->type), value->bits, value->data}};
}

// The reply as text; none when the owner refused this target and the next one is worth asking for.
std::optional<TextReply> asText(const Reply& reply)
{
    if (reply.answer == Answer::Late)
        return TextReply{};
    if (reply.answer == Answer::TooLarge)
        return TextReply{std::nullopt, true};
    if (reply.answer == Answer::Refused || reply.format.bits != 8)
        return std::nullopt;
    if (reply.format.type == "STRING")
        return TextReply{QString::fromLatin1(reply.format.data)};
    return TextReply{QString::fromUtf8(reply.format.data)};
}

// The text in the first target the owner offers it in; `first` is the answer in the first target when
// it was already asked for.
TextReply readTextFrom(X11Connection& connection, unsigned long selection, Deadline deadline,
                       std::optional<Reply> first)
{
    for (const QByteArray& target : textTargets()) {
        const Reply reply = first ? *std::exchange(first, std::nullopt)
                                  : read(connection, selection, target, deadline, longestText);
        if (std::optional<TextReply> text = asText(reply))
            return *text;
    }
    return {};
}

std::optional<unsigned long> timestampOf(const Reply& reply)
{
    if (reply.answer != Answer::Data || reply.format.bits != 32 || reply.format.data.size() < qsizetype(sizeof(long)))
        return std::nullopt;
    const unsigned long time = *reinterpret_cast<const unsigned long*>(reply.format.data.constData());
    return time ? std::optional<unsigned long>(time) : std::nullopt;
}

// Asks the owner for `target`; its answer is awaited apart, so that several can be asked for first.
void request(X11Connection& connection, unsigned long selection, const QByteArray& target)
{
    Display* display = connection.display();
    // Each target lands in a property of its own name, so a late answer to an earlier request
    // cannot be taken for this one, and answers asked for together do not overwrite each other.
    const Atom property = connection.atom(target);
    XDeleteProperty(display, connection.window(), property);
    XConvertSelection(display, selection, property, property, connection.window(), CurrentTime);
}

} // namespace

Reply read(X11Connection& connection, unsigned long selection, const QByteArray& target, Deadline deadline,
           qint64 limit)
{
    request(connection, selection, target);
    const std::optional<Atom> property = awaitAnswer(connection, selection, target, deadline);
    if (!property)
        return {};
    if (*property == None)
        return {Answer::Refused, {}};
    const std::optional<PropertyValue> value = readProperty(connection.display(), connection.window(), *property, true,
                                                            limit + 1);
    return takeAnswer(connection, target, value, deadline, limit);
}

const QList<QByteArray>& textTargets()
{
    static const QList<QByteArray> targets{"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT", "text/plain"};
    return targets;
}

TextReply readTextReply(X11Connection& connection, unsigned long selection, Deadline deadline)
{
    if (XGetSelectionOwner(connection.display(), selection) == None)
        return {};
    return readTextFrom(connection, selection, deadline, {});
}

std::optional<QString> readText(X11Connection& connection, unsigned long selection, Deadline deadline)
{
    return readTextReply(connection, selection, deadline).text;
}

std::optional<ClipboardSnapshot> save(X11Connection& connection, unsigned long selection, Deadline deadline)
{
    if (XGetSelectionOwner(connection.display(), selection) == None)
        return ClipboardSnapshot{};
    QList<QByteArray> targets;
    const Reply offered = read(connection, selection, "TARGETS", deadline, mostOfferedFormats * qint64(sizeof(long)));
    if (offered.answer == Answer::Late || offered.answer == Answer::TooLarge)
        return std::nullopt;
    if (offered.answer == Answer::Data && offered.format.bits == 32) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(offered.format.data.constData());
        for (qsizetype i = 0; i < offered.format.data.size() / qsizetype(sizeof(long)); ++i) {
            const QByteArray name = connection.atomName(atoms[i]);
            if (!name.isEmpty() && !metaTargets().contains(name) && !targets.contains(name))
                targets.append(name);
        }
    } else {
        targets = textTargets(); // an owner too old to list its formats
    }

    ClipboardSnapshot snapshot{true, {}};
    for (const QByteArray& target : targets) {
        const Reply reply = read(connection, selection, target, deadline);
        // Put back without one of its formats, the clipboard would lose it: it is not to be taken.
        if (reply.answer == Answer::Late || reply.answer == Answer::TooLarge)
            return std::nullopt;
        if (reply.answer == Answer::Data)
            snapshot.formats.append(reply.format);
    }
    return snapshot;
}

std::optional<unsigned long> ownedSince(X11Connection& connection, unsigned long selection, Deadline deadline)
{
    return timestampOf(read(connection, selection, "TIMESTAMP", deadline));
}

std::optional<QString> readTextOwnedSince(X11Connection& connection, unsigned long selection,
                                          const std::function<bool(unsigned long)>& madeInTime,
                                          std::chrono::milliseconds limit)
{
    // Both questions go to the owner at once, and both answers are read at once: one wait for the
    // owner and one for the server instead of two each.
    const QByteArray stampTarget = "TIMESTAMP";
    const QByteArray& textTarget = textTargets().first();
    request(connection, selection, stampTarget);
    request(connection, selection, textTarget);
    const std::optional<Atom> stampProperty = awaitAnswer(connection, selection, stampTarget, deadlineIn(limit));
    if (!stampProperty)
        return std::nullopt; // the connection is opened anew: the text's answer cannot stand for another's
    const Deadline textDeadline = deadlineIn(limit);
    // The text's answer is taken off the connection even when unwanted: it must not answer a later request.
    const std::optional<Atom> textProperty = awaitAnswer(connection, selection, textTarget, textDeadline);
    if (!textProperty)
        return std::nullopt;

    QList<Atom> answered;
    for (const Atom property : {*stampProperty, *textProperty}) {
        if (property != None)
            answered.append(property);
    }
    const QList<std::optional<PropertyValue>> values = readProperties(connection.display(), connection.window(),
                                                                      answered, true, longestText + 1);
    qsizetype next = 0;
    const auto valueOf = [&](Atom property) { return property == None ? std::nullopt : values.value(next++); };
    const std::optional<PropertyValue> stampValue = valueOf(*stampProperty);
    const std::optional<PropertyValue> textValue = valueOf(*textProperty);
    const std::optional<unsigned long> madeAt = timestampOf(
        takeAnswer(connection, stampTarget, stampValue, textDeadline, longestText));
    if (!madeAt || !madeInTime(*madeAt)) {
        // A transfer in pieces of the unwanted text would go on: the connection is opened anew.
        if (textValue && textValue->type == connection.atom("INCR"))
            connection.markAnswerOutstanding();
        return std::nullopt;
    }
    const Reply first = *textProperty == None
        ? Reply{Answer::Refused, {}}
        : takeAnswer(connection, textTarget, textValue, textDeadline, longestText);
    return readTextFrom(connection, selection, textDeadline, first).text;
}

} // namespace X11Selection
