#pragma once

#include "platform/ClipboardSnapshot.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Owns the CLIPBOARD selection on a thread and connection of its own and hands its contents to
// every program that asks, byte for byte, large ones in pieces (INCR), until another program
// copies something.
class X11SelectionKeeper {
public:
    X11SelectionKeeper();
    ~X11SelectionKeeper();
    X11SelectionKeeper(const X11SelectionKeeper&) = delete;
    X11SelectionKeeper& operator=(const X11SelectionKeeper&) = delete;

    // Becomes the clipboard's owner with `contents`; with `contents.owned` false, leaves the
    // clipboard without owner. True once done.
    bool hold(const ClipboardSnapshot& contents);

    // Waits, at most `limit`, until a program has fetched the held contents as text, and then
    // until the requests that follow at once are served too.
    bool waitUntilFetched(std::chrono::milliseconds limit);

private:
    class Server;

    void run();
    void markServed(bool text);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    bool m_ready = false;
    bool m_available = false;
    // The command for the keeper thread and its answer.
    std::unique_ptr<ClipboardSnapshot> m_command;
    bool m_commandDone = false;
    bool m_commandResult = false;
    // Requests served since the last hold().
    bool m_fetched = false;
    std::chrono::steady_clock::time_point m_lastServed;

    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};
