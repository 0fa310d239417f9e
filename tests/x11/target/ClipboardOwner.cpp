/*
 * Owns the CLIPBOARD selection from a thread of its own, with its own X connection. The
 * constructor starts run() and blocks until run has claimed the selection and handed back its
 * window. run then loops, answering SelectionRequest events, each held until its format's delay
 * has passed. Formats larger than pieceBytes are sent by INCR, one piece after each deletion of
 * the requestor's property. The destructor sets m_stop and joins the thread, which checks m_stop
 * at least every 50 ms.
 */
#include "x11/target/ClipboardOwner.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selection.h"

#include <QHash>

#include <algorithm>
#include <vector>

#include "platform/x11/XlibSupport.h"
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

using namespace std::chrono_literals;

namespace {
// A request held until its due time, so that a format's delay postpones the answer.
struct Pending {
    XSelectionRequestEvent request;
    std::chrono::steady_clock::time_point due;
};

// One INCR transfer under way: format indexes m_formats, and sent counts the bytes already given.
struct Transfer {
    Window requestor = 0;
    Atom property = 0;
    qsizetype format = 0;
    qint64 sent = 0;
};

// Names the alsoOffered extra targets; each answers with its own index as decimal text.
QByteArray manyName(int index)
{
    return "application/x-quillmoth-" + QByteArray::number(index);
}
} // namespace

// Repeats data from its first byte when a piece runs past its end; e.g. with 4096 bytes of data,
// offset 4000 and length 200 take 96 bytes from 4000, then 104 from 0.
QByteArray ClipboardOwner::Format::slice(qint64 offset, qint64 length) const
{
    QByteArray bytes;
    bytes.reserve(length);
    while (bytes.size() < length) {
        const qint64 at = (offset + bytes.size()) % data.size();
        bytes.append(data.constData() + at, qsizetype(std::min<qint64>(length - bytes.size(), data.size() - at)));
    }
    return bytes;
}

ClipboardOwner::ClipboardOwner(QList<Format> formats, int alsoOffered)
    : m_formats(std::move(formats))
    , m_alsoOffered(alsoOffered)
{
    std::promise<WindowId> made;
    std::future<WindowId> window = made.get_future();
    // run uses the local `made` only up to set_value, and get() below waits for that, so the
    // captured reference stays valid.
    m_thread = std::thread([this, &made] { run(made); });
    m_window = window.get();
}

ClipboardOwner::~ClipboardOwner()
{
    m_stop = true;
    m_thread.join();
}

bool ClipboardOwner::owns() const
{
    X11Connection x;
    return XGetSelectionOwner(x.display(), x.atom("CLIPBOARD")) == m_window;
}

void ClipboardOwner::run(std::promise<WindowId>& made)
{
    X11Connection x;
    Display* display = x.display();
    // The many formats' names, made in one go: one by one they would cost a round trip each, and
    // Xlib's XInternAtoms searches all of them for each answer.
    xcb_connection_t* connection = XGetXCBConnection(display);
    // Every request is sent before any reply is read, so the atoms cost one round trip.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (int i = 0; i < m_alsoOffered; ++i) {
        const QByteArray name = manyName(i);
        cookies.push_back(xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()));
    }
    std::vector<Atom> many;
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        // A failed reply counts as atom 0.
        many.push_back(reply ? reply->atom : 0);
        free(reply);
    }
    // Maps each extra atom back to its index, so a request among 400,000 targets is found without
    // a search.
    QHash<Atom, int> manyIndex;
    for (int i = 0; i < int(many.size()); ++i)
        manyIndex.insert(many[size_t(i)], i);
    QList<Atom> formatAtoms;
    for (const Format& format : m_formats)
        formatAtoms.append(x.atom(format.target));

    const Atom clipboard = x.atom("CLIPBOARD");
    // The same time sets the ownership and answers TIMESTAMP.
    const unsigned long ownedAt = x.serverTime();
    XSetSelectionOwner(display, clipboard, x.window(), ownedAt);
    // The ownership is in place on the server before the constructor returns.
    XSync(display, False);
    made.set_value(x.window());

    const auto answer = [&](const XSelectionRequestEvent& request, QList<Transfer>& transfers) {
        // A requestor that names no property gets the answer in a property named by its target.
        const Atom property = request.property == None ? request.target : request.property;
        const auto write = [&](Atom type, int bits, const void* data, int items) {
            XChangeProperty(display, request.requestor, property, type, bits, PropModeReplace,
                            static_cast<const unsigned char*>(data), items);
        };
        bool given = true;
        if (request.target == x.atom("TARGETS")) {
            std::vector<Atom> offered{x.atom("TARGETS"), x.atom("TIMESTAMP")};
            offered.insert(offered.end(), formatAtoms.cbegin(), formatAtoms.cend());
            offered.insert(offered.end(), many.cbegin(), many.cend());
            write(XA_ATOM, 32, offered.data(), int(offered.size()));
        } else if (request.target == x.atom("TIMESTAMP")) {
            write(XA_INTEGER, 32, &ownedAt, 1);
        } else if (const qsizetype index = formatAtoms.indexOf(request.target); index >= 0) {
            const Format& format = m_formats[index];
            // Announces INCR with the total size and watches the requestor's properties; the data
            // follows one piece for each deletion.
            if (format.bytes() > pieceBytes) {
                const long size = long(format.bytes());
                XSelectInput(display, request.requestor, PropertyChangeMask);
                write(x.atom("INCR"), 32, &size, 1);
                transfers.append({request.requestor, property, index, 0});
            } else {
                write(request.target, 8, format.data.constData(), int(format.data.size()));
            }
        } else if (const auto found = manyIndex.constFind(request.target); found != manyIndex.constEnd()) {
            const QByteArray data = QByteArray::number(*found);
            write(request.target, 8, data.constData(), int(data.size()));
        } else {
            // An unknown target is refused with a SelectionNotify whose property is None.
            given = false;
        }
        XEvent notify{};
        notify.xselection = {
            SelectionNotify,         0,           True, display, request.requestor, request.selection, request.target,
            given ? property : None, request.time};
        XSendEvent(display, request.requestor, False, NoEventMask, &notify);
    };

    QList<Pending> pending;
    QList<Transfer> transfers;
    while (!m_stop) {
        // Wakes within 50 ms to see m_stop, or sooner when a held request falls due.
        auto wake = std::chrono::steady_clock::now() + 50ms;
        for (const Pending& waiting : pending)
            wake = std::min(wake, waiting.due);
        XEvent event;
        if (waitForEvent(display, event, wake, [](const XEvent&) { return true; })) {
            if (event.type == SelectionRequest) {
                const qsizetype index = formatAtoms.indexOf(event.xselectionrequest.target);
                const auto delay = index >= 0 ? m_formats[index].delay : 0ms;
                pending.append({event.xselectionrequest, std::chrono::steady_clock::now() + delay});
            } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
                // The requestor took the last piece (or the announcement): the next one, and an empty
                // one at the end.
                for (qsizetype i = 0; i < transfers.size(); ++i) {
                    Transfer& transfer = transfers[i];
                    if (transfer.requestor != event.xproperty.window || transfer.property != event.xproperty.atom)
                        continue;
                    const Format& format = m_formats[transfer.format];
                    // Once all bytes are sent the piece is empty, which ends the transfer; e.g.
                    // 2.5 × pieceBytes goes as pieceBytes, pieceBytes, half of it, then nothing.
                    const QByteArray piece = format.slice(transfer.sent,
                                                          std::min(pieceBytes, format.bytes() - transfer.sent));
                    XChangeProperty(display, transfer.requestor, transfer.property, formatAtoms[transfer.format], 8,
                                    PropModeReplace, reinterpret_cast<const unsigned char*>(piece.constData()),
                                    int(piece.size()));
                    transfer.sent += piece.size();
                    m_sentInPieces += piece.size();
                    if (piece.isEmpty())
                        transfers.removeAt(i);
                    // A deletion belongs to one transfer only.
                    break;
                }
            }
        }
        const auto now = std::chrono::steady_clock::now();
        for (qsizetype i = 0; i < pending.size();) {
            if (pending[i].due <= now) {
                answer(pending[i].request, transfers);
                pending.removeAt(i);
            } else {
                ++i;
            }
        }
        // Sends the queued property changes and notifications before waiting again.
        XFlush(display);
    }
}

// Four setups with text that cannot be kept whole: in two of them a format gives huge, 8 MiB above
// X11Selection::largestFormat, as a third value beside 4096 bytes; one answers 5 s late; one
// offers 400,000 extra formats.
QList<ClipboardSetup> clipboardsNotSavedWhole()
{
    const qint64 huge = X11Selection::largestFormat + 8 * 1024 * 1024;
    const ClipboardOwner::Format text{"UTF8_STRING", "kept text ✓"};
    return {
        {"its only format too large", {{"UTF8_STRING", QByteArray(4096, 't'), huge}}},
        {"an image too large beside text", {text, {"image/png", QByteArray(4096, 'i'), huge}}},
        {"a format that answers too late", {text, {"text/html", "<b>late</b>", 0, 5s}}},
        {"400,000 formats", {text}, 400000},
    };
}
