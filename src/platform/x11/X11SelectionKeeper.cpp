#include "platform/x11/X11SelectionKeeper.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selection.h"

#include <QList>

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

bool isTextTarget(const QByteArray& target)
{
    return X11Selection::textTargets().contains(target) || target == "COMPOUND_TEXT";
}
} // namespace

// The keeper thread's side: owns the selection and answers requests. Touched by that thread only.
class X11SelectionKeeper::Server {
public:
    Server(X11Connection& connection, X11SelectionKeeper& keeper)
        : m_connection(connection)
        , m_keeper(keeper)
        , m_clipboard(connection.atom("CLIPBOARD"))
    {
    }

    bool take(const ClipboardSnapshot& contents)
    {
        Display* display = m_connection.display();
        m_contents = contents;
        m_ownedSince = m_connection.serverTime();
        XSetSelectionOwner(display, m_clipboard, m_connection.window(), m_ownedSince);
        if (XGetSelectionOwner(display, m_clipboard) != m_connection.window()) {
            m_contents = {};
            return false;
        }
        if (!contents.owned)
            XSetSelectionOwner(display, m_clipboard, None, m_ownedSince);
        XFlush(display);
        return true;
    }

    void handle(const XEvent& event)
    {
        if (event.type == SelectionRequest)
            answer(event.xselectionrequest);
        else if (event.type == SelectionClear && event.xselectionclear.selection == m_clipboard)
            m_contents = {};
        else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
            continueTransfer(event.xproperty.window, event.xproperty.atom);
    }

    void dropStalledTransfers()
    {
        const auto now = std::chrono::steady_clock::now();
        m_transfers.removeIf([&](const Transfer& t) { return now - t.lastActivity > kTransferPatience; });
    }

private:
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
        if (request.selection == m_clipboard && m_contents.owned && write(request.requestor, property, request.target))
            notify.property = property;
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&notify));
        XFlush(display);
    }

    bool write(Window requestor, Atom property, Atom target)
    {
        Display* display = m_connection.display();
        const QByteArray name = m_connection.atomName(target);
        if (name == "TARGETS") {
            QList<unsigned long> atoms{m_connection.atom("TARGETS"), m_connection.atom("TIMESTAMP")};
            for (const ClipboardFormat& format : m_contents.formats)
                atoms.append(m_connection.atom(format.target));
            XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.constData()), int(atoms.size()));
            return true;
        }
        if (name == "TIMESTAMP") {
            const unsigned long time = m_ownedSince;
            XChangeProperty(display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&time), 1);
            return true;
        }
        for (const ClipboardFormat& format : m_contents.formats) {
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
    ClipboardSnapshot m_contents;
    unsigned long m_ownedSince = CurrentTime;
    QList<Transfer> m_transfers;
};

X11SelectionKeeper::X11SelectionKeeper()
{
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_thread = std::thread([this] { run(); });
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_ready; });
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

bool X11SelectionKeeper::hold(const ClipboardSnapshot& contents)
{
    std::unique_lock lock(m_mutex);
    if (!m_available)
        return false;
    m_command = std::make_unique<ClipboardSnapshot>(contents);
    m_commandDone = false;
    m_fetched = false;
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], "x", 1);
    if (!m_changed.wait_for(lock, 2s, [this] { return m_commandDone; }))
        return false;
    return m_commandResult;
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
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            server.handle(event);
        }
        std::unique_ptr<ClipboardSnapshot> command;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            command = std::move(m_command);
        }
        if (command) {
            const bool taken = server.take(*command);
            std::lock_guard lock(m_mutex);
            m_commandResult = taken;
            m_commandDone = true;
            m_changed.notify_all();
            continue; // taking ownership may have queued events
        }
        server.dropStalledTransfers();
        pollfd descriptors[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        poll(descriptors, 2, 1000);
        char drained[64];
        while (read(m_wake[0], drained, sizeof(drained)) > 0) {
        }
    }
}
