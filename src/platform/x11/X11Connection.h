#pragma once

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

class X11Errors;
struct _XDisplay;

using Deadline = std::chrono::steady_clock::time_point;

inline Deadline deadlineIn(std::chrono::milliseconds duration)
{
    return std::chrono::steady_clock::now() + duration;
}

// The whole milliseconds left until `deadline`: 0 once it has passed.
inline int millisecondsLeft(Deadline deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                            - std::chrono::steady_clock::now());
    return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, std::numeric_limits<int>::max() - 1));
}

// A connection of our own to the X server, with a private unmapped window that receives selections
// and property changes. Its errors stay on it (X11Errors): a window that vanished while we look at
// it fails that request only. Used on the thread that made it; closed when destroyed.
class X11Connection {
public:
    X11Connection();
    ~X11Connection();

    // The calling thread's own connection, kept open between uses so that each use saves the cost
    // of connecting: opened at its first use, closed when the thread ends. Each call drops the
    // events that came in since the last use; a connection left waiting for an answer is replaced.
    // Don't hold it across another call of this on the same thread.
    static X11Connection& ofThisThread();

    // A request went unanswered by its deadline: its late answer must not be taken for another's.
    // The thread's connection is opened anew at its next use.
    void markAnswerOutstanding() { m_answerOutstanding = true; }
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
    bool m_answerOutstanding = false;
    QHash<QByteArray, unsigned long> m_atoms;
    QHash<unsigned long, QByteArray> m_atomNames;
};
