#pragma once

// Xlib helpers shared by the X11 implementations. Include it last: Xlib's macros (None, Bool,
// Status) break Qt and GoogleTest headers.

#include "platform/x11/X11Connection.h"

#include <QByteArray>
#include <QList>
#include <QRect>

#include <functional>
#include <optional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Qt's own Xlib connection, for requests made on the GUI thread; none without an X11 platform.
Display* qtDisplay();

// Waits until an event for which `wanted` is true arrives, dropping the others; false at the deadline.
bool waitForEvent(Display* display, XEvent& event, Deadline deadline, const std::function<bool(const XEvent&)>& wanted);
// The same, leaving the other events queued.
bool waitForEventKeepingOthers(Display* display, XEvent& event, Deadline deadline,
                               const std::function<bool(const XEvent&)>& wanted);

// A window property as Xlib hands it out (32-bit items are held as longs).
struct PropertyValue {
    Atom type = 0;
    int bits = 0;
    QByteArray data;
    bool cut = false; // the property holds more than the limit it was read with
};

// The property, at most its first `limit` bytes as the server holds them (a removed property that was
// cut stays on the window).
std::optional<PropertyValue> readProperty(Display* display, Window window, Atom property, bool remove = false,
                                          qint64 limit = qint64(1) << 31);
std::optional<unsigned long> cardinalProperty(Display* display, Window window, Atom property);
QByteArray textProperty(Display* display, Window window, Atom property);
// Several properties of one window, asked for together: one wait for the server instead of one each,
// each as readProperty gives it. None for a property the window lacks, and for all of them when the
// window is gone.
QList<std::optional<PropertyValue>> readProperties(Display* display, Window window, const QList<Atom>& properties,
                                                   bool remove = false, qint64 limit = qint64(1) << 31);
// The first 32-bit item, and 8-bit text, of a property read; what cardinalProperty and textProperty give.
std::optional<unsigned long> cardinalOf(const std::optional<PropertyValue>& value);
QByteArray textOf(const std::optional<PropertyValue>& value);

// The bytes of one item of `bits` size as Xlib holds it in memory.
int bytesPerItem(int bits);

// The parent of `window`; 0 for a top-level window (a child of the root) and for a window that is gone.
Window parentWindow(Display* display, Window window);

// The top-level client window the window manager marked with WM_STATE, at or below `window`.
Window clientWindowBelow(Display* display, Window window);

// Where `window` lies on the screen, its border aside; none when it is gone.
std::optional<QRect> screenArea(Display* display, Window window);

// The active top-level window (_NET_ACTIVE_WINDOW, else the window with the input focus); 0 when none.
Window activeWindow(Display* display, Window root);
