#include "platform/x11/X11Errors.h"

#include <QHash>
#include <QMutex>

// Xlib last: its macros clash with other headers. Xlibint.h declares the per-connection hook.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace {
QMutex g_mutex;
QHash<Display*, X11Errors*> g_connections;
} // namespace

struct X11ErrorRecord {
    // Called by Xlib, on the thread reading the connection, for every error of a connection with
    // its own errors; False keeps the error from the process-wide handler.
    static Bool keep(Display* display, XErrorEvent* error, xError*)
    {
        QMutexLocker lock(&g_mutex);
        if (X11Errors* errors = g_connections.value(display))
            errors->m_lastErrorCode = error->error_code;
        return False;
    }
};

X11Errors::X11Errors(_XDisplay* display)
    : m_display(display)
{
    {
        QMutexLocker lock(&g_mutex);
        g_connections.insert(display, this);
    }
    // Core errors and those of every extension: error codes 1 to 255.
    for (int code = 1; code < 256; ++code)
        XESetWireToError(display, code, &X11ErrorRecord::keep);
}

X11Errors::~X11Errors()
{
    QMutexLocker lock(&g_mutex);
    g_connections.remove(m_display);
}
