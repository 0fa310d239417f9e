#pragma once

#include <atomic>

struct _XDisplay;

// Keeps the errors of one Xlib connection on that connection. Xlib hands errors to a single handler
// for the whole process, shared with the toolkit and every other library, whose default ends the
// process; the errors of this connection come here instead and go no further. Made right after the
// connection opens and destroyed before it closes.
class X11Errors {
public:
    explicit X11Errors(_XDisplay* display);
    ~X11Errors();
    X11Errors(const X11Errors&) = delete;
    X11Errors& operator=(const X11Errors&) = delete;

    // The code of the last request that failed since clear(); 0 when none did. An error arrives when
    // the connection next reads from the server: sync first.
    int lastErrorCode() const { return m_lastErrorCode; }
    void clear() { m_lastErrorCode = 0; }

private:
    friend struct X11ErrorRecord;

    _XDisplay* m_display;
    std::atomic<int> m_lastErrorCode = 0;
};
