/*
 * Runs a test program that takes PRIMARY when a button is released over its window and then floods
 * each requestor with megabyte INCR pieces. The constructor starts run on a thread of its own and
 * blocks on a promise until the window is created and mapped, so window() is valid once it
 * returns. The loop answers TIMESTAMP with the ownership time and any other target with an INCR
 * announcement, then writes a new piece each time the requestor deletes the property. One transfer
 * is tracked at a time, and m_mostTaken keeps the largest count any transfer reached. The
 * destructor raises m_stop and joins.
 */
#include "x11/target/FloodingOwner.h"

#include "platform/x11/X11Connection.h"

#include <QByteArray>

#include <algorithm>

#include "platform/x11/XlibSupport.h"
#include <X11/Xutil.h>

FloodingOwner::FloodingOwner()
{
    std::promise<WindowId> made;
    std::future<WindowId> window = made.get_future();
    // `made` lives on this stack only until get() returns; run sets it once, after the window is
    // mapped, and does not touch it afterwards.
    m_thread = std::thread([this, &made] { run(made); });
    m_window = window.get();
}

FloodingOwner::~FloodingOwner()
{
    // The loop checks m_stop at least every 50 ms, so the join waits about that long.
    m_stop = true;
    m_thread.join();
}

namespace {
// The single INCR transfer being served; `sent` counts the bytes written into the requestor's
// property so far.
struct Transfer {
    Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    qint64 sent = 0;
};

// Tells the requestor that its property has been written, with the property the request named.
void answer(Display* display, const XSelectionRequestEvent& request)
{
    XEvent notify{};
    notify.xselection = {
        SelectionNotify,  0,           True, display, request.requestor, request.selection, request.target,
        request.property, request.time};
    XSendEvent(display, request.requestor, False, NoEventMask, &notify);
}
} // namespace

void FloodingOwner::run(std::promise<WindowId>& made)
{
    X11Connection x;
    Display* display = x.display();
    // The place and size the header gives, 500 × 200 at (200, 200).
    const Window window = XCreateSimpleWindow(display, x.root(), 200, 200, 500, 200, 0, 0, 0xffffff);
    // Button events, so that the end of a drag over the window reaches the loop as ButtonRelease.
    XSelectInput(display, window, ButtonPressMask | ButtonReleaseMask);
    XClassHint hint{const_cast<char*>("flood"), const_cast<char*>("Flood")};
    XSetClassHint(display, window, &hint);
    XSizeHints place{};
    place.flags = USPosition | PPosition;
    place.x = 200;
    place.y = 200;
    // USPosition asks the window manager to keep the requested place rather than choose one.
    XSetWMNormalHints(display, window, &place); // where the drag of the test goes
    XMapWindow(display, window);
    // The window exists on the server before the constructor, waiting on the future, returns it.
    XSync(display, False);
    made.set_value(window);

    const QByteArray piece(1024 * 1024, 'x');
    unsigned long ownedAt = 0;
    Transfer transfer;
    while (!m_stop) {
        XEvent event;
        // A wait of at most 50 ms for any event, so that m_stop is checked regularly.
        if (!waitForEvent(display, event, deadlineIn(std::chrono::milliseconds(50)),
                          [](const XEvent&) { return true; }))
            continue;
        if (event.type == ButtonRelease) {
            // The release's server time is the ownership time that TIMESTAMP requests are answered
            // with.
            ownedAt = event.xbutton.time;
            XSetSelectionOwner(display, XA_PRIMARY, window, ownedAt);
        } else if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            if (request.target == x.atom("TIMESTAMP")) {
                const long time = long(ownedAt);
                XChangeProperty(display, request.requestor, request.property, XA_INTEGER, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&time), 1);
            } else {
                // The least it will send, as the protocol allows: the reader finds out only as it reads.
                const long size = long(piece.size());
                // Deletions of the requestor's property now arrive here as PropertyNotify, one
                // after each piece it has read.
                XSelectInput(display, request.requestor, PropertyChangeMask);
                XChangeProperty(display, request.requestor, request.property, x.atom("INCR"), 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
                // Any earlier transfer is dropped: only the latest requestor and property get
                // pieces.
                transfer = {request.requestor, request.property, request.target, 0};
            }
            answer(display, request);
        } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete
                   && event.xproperty.window == transfer.requestor && event.xproperty.atom == transfer.property
                   && transfer.sent < offeredBytes) {
            // Each deletion asks for the next piece; after 200 pieces `sent` equals offeredBytes
            // and further deletions get nothing.
            XChangeProperty(display, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(piece.constData()), int(piece.size()));
            transfer.sent += piece.size();
            m_mostTaken = std::max<qint64>(m_mostTaken, transfer.sent);
        }
        // Sends the property changes and the notification without waiting for the next event.
        XFlush(display);
    }
    XDestroyWindow(display, window);
    XSync(display, False);
}
