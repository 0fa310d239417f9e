#pragma once

#include <QByteArray>
#include <QHash>

#include <chrono>
#include <memory>

class X11Errors;
struct _XDisplay;

using Deadline = std::chrono::steady_clock::time_point;

inline Deadline deadlineIn(std::chrono::milliseconds duration)
{
    return std::chrono::steady_clock::now() + duration;
}

// A connection of our own to the X server, with a private unmapped window that receives selections
// and property changes. Its errors stay on it (X11Errors): a window that vanished while we look at
// it fails that request only. Used on the thread that made it; closed when destroyed.
class X11Connection {
public:
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    _XDisplay* display() const { return m_display; }
    unsigned long root() const { return m_root; }
    unsigned long window() const { return m_window; }

    unsigned long atom(const QByteArray& name);
    QByteArray atomName(unsigned long atom);

    // A current server timestamp, taken from a property change on the private window.
    unsigned long serverTime();

    // Whether two resources, windows for example, were made by the same client connection.
    bool sameClient(unsigned long first, unsigned long second) const;

private:
    _XDisplay* m_display = nullptr;
    std::unique_ptr<X11Errors> m_errors;
    unsigned long m_root = 0;
    unsigned long m_window = 0;
    unsigned long m_resourceMask = 0;
    QHash<QByteArray, unsigned long> m_atoms;
};
