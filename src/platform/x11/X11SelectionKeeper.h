#pragma once

#include "platform/ClipboardSnapshot.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Owns selections (CLIPBOARD, PRIMARY) on a thread and connection of its own and hands their
// contents to every program that asks, byte for byte, large ones in pieces (INCR), several formats
// at once (MULTIPLE), until another program takes the selection. The thread and its connection are
// made when a selection is first held.
class X11SelectionKeeper {
public:
    X11SelectionKeeper();
    ~X11SelectionKeeper();
    X11SelectionKeeper(const X11SelectionKeeper&) = delete;
    X11SelectionKeeper& operator=(const X11SelectionKeeper&) = delete;

    // Becomes the owner of `selection` ("CLIPBOARD" or "PRIMARY") with `contents`; with
    // `contents.owned` false, leaves the selection without owner. True once done.
    bool hold(const QByteArray& selection, const ClipboardSnapshot& contents);

    // Waits, at most `limit`, until a program has fetched the held contents as text, and then
    // until the requests that follow at once are served too.
    bool waitUntilFetched(std::chrono::milliseconds limit);

    // While this keeper owns the clipboard, asks the desktop's clipboard manager to take its
    // contents over (SAVE_TARGETS on CLIPBOARD_MANAGER), so that they outlive this program, and
    // serves the manager's requests; waits at most `limit`. True once the manager answered.
    bool handOverClipboard(std::chrono::milliseconds limit);

private:
    class Server;
    struct Command {
        bool handOver = false; // else: hold `contents` as `selection`
        QByteArray selection;
        ClipboardSnapshot contents;
        std::chrono::steady_clock::time_point deadline;
    };

    void start();
    bool send(Command command, std::chrono::steady_clock::time_point answerBy);
    void finish(bool result);
    void run();
    void markServed(bool text);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    bool m_ready = false;
    bool m_available = false;
    // The command for the keeper thread and its answer.
    std::unique_ptr<Command> m_command;
    bool m_commandDone = false;
    bool m_commandResult = false;
    // Requests served since the last hold().
    bool m_fetched = false;
    std::chrono::steady_clock::time_point m_lastServed;

    std::once_flag m_startOnce;
    std::atomic<bool> m_started = false;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};
