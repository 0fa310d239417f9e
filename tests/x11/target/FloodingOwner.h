#pragma once

#include "platform/WindowId.h"

#include <QtGlobal>

#include <atomic>
#include <future>
#include <thread>

// A program with a window of its own, at (200, 200) and 500 × 200 large, that takes PRIMARY when a
// drag over it ends, and then offers 200 MB of text through INCR, a megabyte a piece, as fast as the
// requestor takes them, announcing no more than the first. On a thread and an X connection of its own.
class FloodingOwner {
public:
    static constexpr qint64 offeredBytes = qint64(200) * 1024 * 1024;

    FloodingOwner();
    ~FloodingOwner();
    FloodingOwner(const FloodingOwner&) = delete;
    FloodingOwner& operator=(const FloodingOwner&) = delete;

    WindowId window() const { return m_window; }
    // The most bytes one transfer took before its requestor stopped asking.
    qint64 mostTaken() const { return m_mostTaken; }

private:
    void run(std::promise<WindowId>& made);

    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_mostTaken = 0;
    WindowId m_window = 0;
};
