#include "platform/x11/X11SelectionKeeper.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selection.h"

#include <QHash>
#include <QList>

#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/x11/XlibSupport.h"

using namespace std::chrono_literals;

namespace {
// Contents larger than this go out in pieces; a single property change must stay below the
// server's request limit.
constexpr qsizetype kIncrThreshold = 192 * 1024;
constexpr qsizetype kIncrChunk = 64 * 1024;
// A requestor that stops taking pieces for this long is given up.
constexpr auto kTransferPatience = 10s;
// Requests that follow the first text request this closely belong to the same paste.
constexpr auto kFollowUpRequests = 100ms;
// Taking or leaving a selection is one round trip to the server.
constexpr auto kHoldLimit = 2s;

bool isTextTarget(const QByteArray& target)
{
    return X11Selection::textTargets().contains(target) || target == "COMPOUND_TEXT";
}
} // namespace

// The keeper thread's side: owns the selections and answers requests. Touched by that thread only.
class X11SelectionKeeper::Server {
public:
    Server(X11Connection& connection, X11SelectionKeeper& keeper)
        : m_connection(connection)
        , m_keeper(keeper)
        , m_clipboard(connection.atom("CLIPBOARD"))
        , m_manager(connection.atom("CLIPBOARD_MANAGER"))
        , m_saveTargets(connection.atom("SAVE_TARGETS"))
    {
    }

    bool take(const QByteArray& name, const ClipboardSnapshot& contents)
    {
        Display* display = m_connection.display();
        const Atom selection = m_connection.atom(name);
        const unsigned long time = m_connection.serverTime();
        XSetSelectionOwner(display, selection, m_connection.window(), time);
        if (XGetSelectionOwner(display, selection) != m_connection.window()) {
            m_held.remove(selection);
            return false;
        }
        if (contents.owned) {
            m_held.insert(selection, {contents, time});
        } else {
            m_held.remove(selection);
            XSetSelectionOwner(display, selection, None, time);
        }
        XFlush(display);
        return true;
    }

    // Asks the clipboard manager to take the clipboard over; false when there is nothing to hand
    // over or no manager to take it.
    bool startHandOver()
    {
        Display* display = m_connection.display();
        if (!m_held.contains(m_clipboard) || XGetSelectionOwner(display, m_manager) == None)
            return false;
        // No property: the manager saves every format the clipboard offers.
        XConvertSelection(display, m_manager, m_saveTargets, None, m_connection.window(), m_connection.serverTime());
        XFlush(display);
        m_handingOver = true;
        return true;
    }

    bool handingOver() const { return m_handingOver; }
    void stopHandOver() { m_handingOver = false; }

    void handle(const XEvent& event)
    {
        if (event.type == SelectionRequest) {
            answer(event.xselectionrequest);
        } else if (event.type == SelectionClear) {
            m_held.remove(event.xselectionclear.selection);
        } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
            continueTransfer(event.xproperty.window, event.xproperty.atom);
        } else if (event.type == SelectionNotify && m_handingOver && event.xselection.selection == m_manager
                   && event.xselection.target == m_saveTargets) {
            m_handingOver = false;
            m_keeper.finish(true);
        }
    }

    void dropStalledTransfers()
    {
        const auto now = std::chrono::steady_clock::now();
        m_transfers.removeIf([&](const Transfer& t) { return now - t.lastActivity >= kTransferPatience; });
    }

    // When the oldest transfer in progress is to be given up; none while there is none.
    std::optional<std::chrono::steady_clock::time_point> nextStall() const
    {
        std::optional<std::chrono::steady_clock::time_point> next;
        for (const Transfer& transfer : m_transfers) {
            if (!next || transfer.lastActivity + kTransferPatience < *next)
                next = transfer.lastActivity + kTransferPatience;
        }
        return next;
    }

private:
    struct Held {
        ClipboardSnapshot contents;
        unsigned long since = CurrentTime;
    };
    struct Transfer {
        Window requestor;
        Atom property;
        ClipboardFormat format;
        qsizetype offset = 0;
        std::chrono::steady_clock::time_point lastActivity;
    };

    void answer(const XSelectionRequestEvent& request)
    {
        Display* display = m_connection.display();
        XSelectionEvent notify{};
        notify.type = SelectionNotify;
        notify.display = display;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.time = request.time;
        notify.property = None;
        const Atom property = request.property == None ? request.target : request.property;
        const auto held = m_held.constFind(request.selection);
        if (held != m_held.constEnd()) {
            const bool written = request.target == m_connection.atom("MULTIPLE")
                ? writeMultiple(*held, request.requestor, request.property)
                : write(*held, request.requestor, property, request.target);
            if (written)
                notify.property = property;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&notify));
        XFlush(display);
    }

    // Several formats in one request: the requestor's property lists (format, property) pairs; each
    // pair whose format cannot be given has its property replaced by None.
    bool writeMultiple(const Held& held, Window requestor, Atom property)
    {
        Display* display = m_connection.display();
        if (property == None)
            return false;
        std::optional<PropertyValue> pairs = readProperty(display, requestor, property);
        if (!pairs || pairs->bits != 32)
            return false;
        auto* atoms = reinterpret_cast<unsigned long*>(pairs->data.data());
        const qsizetype count = pairs->data.size() / qsizetype(sizeof(unsigned long));
        for (qsizetype i = 0; i + 1 < count; i += 2) {
            if (atoms[i + 1] == None || !write(held, requestor, atoms[i + 1], atoms[i]))
                atoms[i + 1] = None;
        }
        XChangeProperty(display, requestor, property, pairs->type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms), int(count));
        return true;
    }

    bool write(const Held& held, Window requestor, Atom property, Atom target)
    {
        Display* display = m_connection.display();
        const QByteArray name = m_connection.atomName(target);
        if (name == "TARGETS") {
            QList<unsigned long> atoms{m_connection.atom("TARGETS"), m_connection.atom("TIMESTAMP"),
                                       m_connection.atom("MULTIPLE")};
            for (const ClipboardFormat& format : held.contents.formats)
                atoms.append(m_connection.atom(format.target));
            XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.constData()), int(atoms.size()));
            return true;
        }
        if (name == "TIMESTAMP") {
            const unsigned long time = held.since;
            XChangeProperty(display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&time), 1);
            return true;
        }
        for (const ClipboardFormat& format : held.contents.formats) {
            if (format.target != name)
                continue;
            if (format.data.size() > kIncrThreshold) {
                startTransfer(requestor, property, format);
            } else {
                XChangeProperty(display, requestor, property, m_connection.atom(format.type), format.bits,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(format.data.constData()),
                                int(format.data.size() / bytesPerItem(format.bits)));
                m_keeper.markServed(isTextTarget(name));
            }
            return true;
        }
        return false;
    }

    void startTransfer(Window requestor, Atom property, const ClipboardFormat& format)
    {
        Display* display = m_connection.display();
        XSelectInput(display, requestor, PropertyChangeMask);
        const long size = long(format.data.size());
        XChangeProperty(display, requestor, property, m_connection.atom("INCR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        // A requestor that asks again into the same property gave the earlier transfer up; its
        // pieces must not be mixed into this one.
        m_transfers.removeIf([&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
        m_transfers.append({requestor, property, format, 0, std::chrono::steady_clock::now()});
    }

    void continueTransfer(Window requestor, Atom property)
    {
        for (qsizetype i = 0; i < m_transfers.size(); ++i) {
            Transfer& transfer = m_transfers[i];
            if (transfer.requestor != requestor || transfer.property != property)
                continue;
            const int unit = bytesPerItem(transfer.format.bits);
            const QByteArray chunk = transfer.format.data.mid(transfer.offset, kIncrChunk - kIncrChunk % unit);
            XChangeProperty(m_connection.display(), requestor, property, m_connection.atom(transfer.format.type),
                            transfer.format.bits, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(chunk.constData()), int(chunk.size() / unit));
            XFlush(m_connection.display());
            transfer.offset += chunk.size();
            transfer.lastActivity = std::chrono::steady_clock::now();
            if (chunk.isEmpty()) {
                m_keeper.markServed(isTextTarget(transfer.format.target));
                m_transfers.removeAt(i);
            }
            return;
        }
    }

    X11Connection& m_connection;
    X11SelectionKeeper& m_keeper;
    const Atom m_clipboard;
    const Atom m_manager;
    const Atom m_saveTargets;
    QHash<Atom, Held> m_held;
    QList<Transfer> m_transfers;
    bool m_handingOver = false;
};

X11SelectionKeeper::X11SelectionKeeper() = default;

void X11SelectionKeeper::start()
{
    std::call_once(m_startOnce, [this] {
        m_started = true;
        if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_thread = std::thread([this] { run(); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ready; });
    });
}

X11SelectionKeeper::~X11SelectionKeeper()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_thread.joinable()) {
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], "x", 1);
        m_thread.join();
    }
    for (int fd : m_wake) {
        if (fd >= 0)
            close(fd);
    }
}

bool X11SelectionKeeper::hold(const QByteArray& selection, const ClipboardSnapshot& contents)
{
    return send({false, selection, contents, {}}, std::chrono::steady_clock::now() + kHoldLimit);
}

bool X11SelectionKeeper::handOverClipboard(std::chrono::milliseconds limit)
{
    if (!m_started) // nothing was ever held
        return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    return send({true, {}, {}, deadline}, deadline);
}

bool X11SelectionKeeper::send(Command command, std::chrono::steady_clock::time_point answerBy)
{
    start();
    std::unique_lock lock(m_mutex);
    if (!m_available)
        return false;
    const bool handOver = command.handOver;
    m_command = std::make_unique<Command>(std::move(command));
    m_commandDone = false;
    if (!handOver)
        m_fetched = false;
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], "x", 1);
    if (!m_changed.wait_until(lock, answerBy, [this] { return m_commandDone; }))
        return false;
    return m_commandResult;
}

void X11SelectionKeeper::finish(bool result)
{
    std::lock_guard lock(m_mutex);
    m_commandResult = result;
    m_commandDone = true;
    m_changed.notify_all();
}

bool X11SelectionKeeper::waitUntilFetched(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_until(lock, deadline, [this] { return m_fetched; }))
        return false;
    while (std::chrono::steady_clock::now() < std::min(deadline, m_lastServed + kFollowUpRequests))
        m_changed.wait_until(lock, std::min(deadline, m_lastServed + kFollowUpRequests));
    return true;
}

void X11SelectionKeeper::markServed(bool text)
{
    std::lock_guard lock(m_mutex);
    m_lastServed = std::chrono::steady_clock::now();
    m_fetched = m_fetched || text;
    m_changed.notify_all();
}

void X11SelectionKeeper::run()
{
    X11Connection connection;
    Server server(connection, *this);
    {
        std::lock_guard lock(m_mutex);
        m_ready = true;
        m_available = connection.isOpen();
        m_changed.notify_all();
    }
    if (!connection.isOpen())
        return;
    Display* display = connection.display();
    std::chrono::steady_clock::time_point handOverDeadline;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            server.handle(event);
        }
        std::unique_ptr<Command> command;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            command = std::move(m_command);
        }
        if (command) {
            if (!command->handOver) {
                finish(server.take(command->selection, command->contents));
            } else if (server.startHandOver()) {
                handOverDeadline = command->deadline;
            } else {
                finish(false);
            }
            continue; // taking ownership or asking the manager may have queued events
        }
        if (server.handingOver() && std::chrono::steady_clock::now() >= handOverDeadline) {
            server.stopHandOver();
            finish(false);
        }
        server.dropStalledTransfers();
        // Only a transfer or a hand-over in progress has a deadline; else sleep until there is work.
        std::optional<std::chrono::steady_clock::time_point> wakeAt = server.nextStall();
        if (server.handingOver())
            wakeAt = std::min(wakeAt.value_or(handOverDeadline), handOverDeadline);
        const int timeout = wakeAt ? millisecondsLeft(*wakeAt) + 1 : -1;
        pollfd descriptors[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        poll(descriptors, 2, timeout);
        char drained[64];
        while (read(m_wake[0], drained, sizeof(drained)) > 0) {}
    }
}
