/*
 * Provides one Xlib connection per thread, plus the window, property and event helpers the X11
 * code reads through. Each X11Connection opens the default display, attaches an X11Errors object,
 * and creates a 1×1 input-only window off screen whose property changes yield server timestamps;
 * atoms are cached in both directions. ofThisThread returns the thread's connection, either
 * reusing it after draining stale events and errors or opening a fresh one. The free helpers wait
 * on events with poll until a deadline, read properties in batches through the XCB side of the
 * connection, and walk the window tree to find top-level client windows.
 */
#include "platform/x11/X11Connection.h"

#include "platform/x11/X11Errors.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QRect>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <poll.h>

#include "platform/x11/XlibSupport.h"
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

X11Connection::X11Connection()
{
    // With no display the constructor stops here, leaving the other members unset, and the
    // destructor then does nothing.
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    // Windows vanish while we look at them: their errors stay on this connection.
    m_errors = std::make_unique<X11Errors>(m_display);
    m_root = DefaultRootWindow(m_display);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    // Placed at -10,-10 with size 1 so it is never seen; as an InputOnly window with
    // PropertyChangeMask, it exists only to receive its own PropertyNotify events for serverTime.
    m_window = XCreateWindow(m_display, m_root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                             CWEventMask, &attributes);
    // Every client gets the same resource-id mask from the server, in the connection's setup.
    m_resourceMask = xcb_get_setup(XGetXCBConnection(m_display))->resource_id_mask;
}

X11Connection::~X11Connection()
{
    if (!m_display)
        return;
    XDestroyWindow(m_display, m_window);
    // The error handler object is released before the display closes, since it was built on this
    // display.
    m_errors.reset();
    XCloseDisplay(m_display);
}

X11Connection& X11Connection::ofThisThread()
{
    // Each thread keeps its own connection, so one Xlib connection is never shared between
    // threads; it lives until the thread ends.
    thread_local std::unique_ptr<X11Connection> connection;
    if (connection && connection->isOpen() && !connection->m_answerOutstanding) {
        // The last use waited for every answer it wanted, so what the server sent since has arrived:
        // it is dropped without a round trip, which would cost most just as a selection is made.
        Display* display = connection->m_display;
        // QueuedAfterReading takes in whatever the socket already holds without asking the server,
        // and each queued event is discarded.
        while (XEventsQueued(display, QueuedAfterReading) > 0) {
            XEvent dropped;
            XNextEvent(display, &dropped);
        }
        // Errors recorded by earlier uses are cleared, so the caller sees only its own.
        connection->m_errors->clear();
    } else {
        // A closed connection, or one still waiting for an answer, is replaced by a fresh one; the
        // old one is destroyed on assignment, which closes its display.
        connection = std::make_unique<X11Connection>();
    }
    return *connection;
}

unsigned long X11Connection::atom(const QByteArray& name)
{
    auto found = m_atoms.constFind(name);
    if (found != m_atoms.constEnd())
        return *found;
    // XInternAtom with False creates the atom when the server lacks it, so every name gets an atom
    // and both caches are filled at once.
    const Atom interned = XInternAtom(m_display, name.constData(), False);
    m_atoms.insert(name, interned);
    m_atomNames.insert(interned, name);
    return interned;
}

QByteArray X11Connection::atomName(unsigned long atom)
{
    // An atom keeps its name as long as the server runs.
    auto found = m_atomNames.constFind(atom);
    if (found != m_atomNames.constEnd())
        return *found;
    // Atom 0 (None) has no name and gives an empty result without a request; a failed lookup is
    // not cached and is retried next time.
    char* name = atom ? XGetAtomName(m_display, atom) : nullptr;
    if (!name)
        return {};
    QByteArray result(name);
    XFree(name);
    m_atomNames.insert(atom, result);
    return result;
}

unsigned long X11Connection::serverTime()
{
    const Atom stamp = atom("QUILLMOTH_TIMESTAMP");
    // Appending zero bytes leaves the property unchanged but still makes the server send
    // PropertyNotify, stamped with the server's time.
    XChangeProperty(m_display, m_window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    // The server answers at once; the other events stay queued for their readers.
    struct Wanted {
        Window window;
        Atom atom;
    } wanted{m_window, stamp};
    XEvent event;
    // XIfEvent blocks until the matching event arrives, with no deadline, and removes only that
    // one event from the queue.
    XIfEvent(
        m_display, &event,
        [](Display*, XEvent* e, XPointer arg) -> Bool {
            const auto* w = reinterpret_cast<const Wanted*>(arg);
            return e->type == PropertyNotify && e->xproperty.window == w->window && e->xproperty.atom == w->atom;
        },
        reinterpret_cast<XPointer>(&wanted));
    return event.xproperty.time;
}

bool X11Connection::sameClient(unsigned long first, unsigned long second) const
{
    // Resource IDs of one client share the bits outside the mask; with mask 0x1fffff, both
    // 0x3a00012 and 0x3a00045 reduce to 0x3a00000. A 0 ID never matches.
    return first && second && (first & ~m_resourceMask) == (second & ~m_resourceMask);
}

namespace {
// Waits until the connection brings more or the deadline passes; false once it has passed, or when the
// wait itself failed.
bool waitForMore(Display* display, Deadline deadline)
{
    // Once the deadline is reached, it returns false at once without polling.
    const int left = millisecondsLeft(deadline);
    if (left <= 0)
        return false;
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    // A timeout (poll returning 0) still counts as success: the caller loops, and the next call
    // sees no time left and returns false. The poll waits one millisecond past what
    // millisecondsLeft reports.
    return poll(&descriptor, 1, left + 1) >= 0 || errno == EINTR;
}
} // namespace

bool waitForEvent(Display* display, XEvent& event, Deadline deadline, const std::function<bool(const XEvent&)>& wanted)
{
    // Flushes first, so any request whose answer is the awaited event reaches the server before
    // the wait begins.
    XFlush(display);
    for (;;) {
        // Every event already pending is taken, and those that `wanted` rejects are lost.
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (wanted(event))
                return true;
        }
        if (!waitForMore(display, deadline))
            return false;
    }
}

bool waitForEventKeepingOthers(Display* display, XEvent& event, Deadline deadline,
                               const std::function<bool(const XEvent&)>& wanted)
{
    // Xlib's predicate receives the std::function through its XPointer argument and calls it on
    // each candidate event.
    const auto matches = [](Display*, XEvent* e, XPointer arg) -> Bool {
        return (*reinterpret_cast<const std::function<bool(const XEvent&)>*>(arg))(*e) ? True : False;
    };
    for (;;) {
        // Flushes, then looks through the queue and what the connection has already brought.
        if (XCheckIfEvent(display, &event, matches,
                          reinterpret_cast<XPointer>(const_cast<std::function<bool(const XEvent&)>*>(&wanted))))
            return true;
        // After each wait, XCheckIfEvent reads what has arrived and scans the whole queue again.
        if (!waitForMore(display, deadline))
            return false;
    }
}

int bytesPerItem(int bits)
{
    // Xlib holds format 32 items as C longs, so on a 64-bit platform one item takes 8 bytes;
    // format 8 and any unknown size count one byte.
    switch (bits) {
    case 32:
        return sizeof(long);
    case 16:
        return sizeof(short);
    default:
        return 1;
    }
}

std::optional<PropertyValue> readProperty(Display* display, Window window, Atom property, bool remove, qint64 limit)
{
    // A missing property, or a window that is gone, gives an empty first element and so an empty
    // optional.
    return readProperties(display, window, {property}, remove, limit).value(0);
}

std::optional<unsigned long> cardinalOf(const std::optional<PropertyValue>& value)
{
    // Only a 32-bit property with at least one full item gives a number, and that number is its
    // first long.
    if (!value || value->bits != 32 || value->data.size() < int(sizeof(long)))
        return std::nullopt;
    return *reinterpret_cast<const unsigned long*>(value->data.constData());
}

QByteArray textOf(const std::optional<PropertyValue>& value)
{
    // A property that is not 8-bit gives empty text, the same as a missing one.
    return value && value->bits == 8 ? value->data : QByteArray();
}

std::optional<unsigned long> cardinalProperty(Display* display, Window window, Atom property)
{
    return cardinalOf(readProperty(display, window, property));
}

QByteArray textProperty(Display* display, Window window, Atom property)
{
    return textOf(readProperty(display, window, property));
}

QList<std::optional<PropertyValue>> readProperties(Display* display, Window window, const QList<Atom>& properties,
                                                   bool remove, qint64 limit)
{
    // The server counts the length in 4-byte units, so `limit` is rounded up: 10 bytes asks for 3
    // units (12 bytes), and the default 2^31 gives 0x20000000, capped to 0x1fffffff.
    const uint32_t units = uint32_t(std::min<qint64>((limit + 3) / 4, 0x1fffffff));
    // Xlib is built on XCB here: the requests go out in one write and the replies come back in one.
    xcb_connection_t* connection = XGetXCBConnection(display);
    XFlush(display); // what Xlib still holds goes first
    QList<xcb_get_property_cookie_t> cookies;
    // Every request is sent before the first reply is awaited, so the replies arrive back to back.
    for (const Atom property : properties)
        cookies.append(xcb_get_property(connection, remove, xcb_window_t(window), xcb_atom_t(property),
                                        XCB_GET_PROPERTY_TYPE_ANY, 0, units));
    QList<std::optional<PropertyValue>> values;
    for (const xcb_get_property_cookie_t cookie : cookies) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, &error);
        // A request error, such as for a window that is gone, is discarded; its reply is null,
        // which gives an empty element.
        free(error);
        if (!reply || reply->type == XCB_ATOM_NONE) {
            free(reply);
            values.append(std::nullopt);
            continue;
        }
        const int length = xcb_get_property_value_length(reply);
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
        // `cut` is set when bytes remain on the server after the requested length.
        PropertyValue value{reply->type, reply->format, {}, reply->bytes_after > 0};
        if (reply->format == 32) {
            // Held as longs, as Xlib hands them out.
            for (int offset = 0; offset + 4 <= length; offset += 4) {
                uint32_t item = 0;
                memcpy(&item, bytes + offset, sizeof(item));
                const unsigned long widened = item;
                value.data.append(reinterpret_cast<const char*>(&widened), sizeof(widened));
            }
        } else {
            value.data = QByteArray(bytes, length);
        }
        free(reply);
        values.append(std::move(value));
    }
    return values;
}

namespace {
// The window's parent and children; false when the window is gone.
bool queryTree(Display* display, Window window, Window& parent, QList<Window>& children)
{
    Window root = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &list, &count))
        return false;
    // XQueryTree lists the children in stacking order, bottom-most first.
    children = QList<Window>(list, list + count);
    if (list)
        XFree(list);
    // A parent equal to the root is reported as 0, which is what ends the climb in activeWindow.
    if (parent == root)
        parent = 0;
    return true;
}
} // namespace

Window parentWindow(Display* display, Window window)
{
    Window parent = 0;
    QList<Window> children;
    return queryTree(display, window, parent, children) ? parent : 0;
}

Window clientWindowBelow(Display* display, Window window)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    // A window carrying WM_STATE counts as the client window, whatever the property's type or
    // value.
    if (readProperty(display, window, wmState))
        return window;
    Window parent = 0;
    QList<Window> children;
    if (!queryTree(display, window, parent, children))
        return 0;
    // Children are tried from the top of the stacking order down, depth first, and the first
    // marked window found wins.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (const Window found = clientWindowBelow(display, *it))
            return found;
    }
    return 0;
}

std::optional<QRect> screenArea(Display* display, Window window)
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    Window child = 0;
    // XGetGeometry gives the size without the border; its position is relative to the parent, so
    // it is replaced by the window's origin translated to root coordinates.
    if (!window || !XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)
        || !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
        return std::nullopt;
    return QRect(x, y, int(width), int(height));
}

Window activeWindow(Display* display, Window root)
{
    const Atom netActive = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    // A zero or missing _NET_ACTIVE_WINDOW falls through to the input focus.
    if (const std::optional<unsigned long> active = cardinalProperty(display, root, netActive); active && *active)
        return *active;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // None or PointerRoot means no single window holds the focus.
    if (focus == None || focus == PointerRoot)
        return 0;
    // The focus may sit on a child window: climb to the top level, then find its client.
    while (const Window parent = parentWindow(display, focus))
        focus = parent;
    const Window client = clientWindowBelow(display, focus);
    // When no marked client lies below it, the top-level window itself is returned.
    return client ? client : focus;
}

Display* qtDisplay()
{
    // Null when there is no QGuiApplication or the platform is not X11.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}
