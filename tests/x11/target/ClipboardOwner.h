#pragma once

#include "platform/WindowId.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

// A program that owns the CLIPBOARD with formats a test chooses, huge, slow or very many ones among
// them, and serves them to whoever asks until it is destroyed. On a thread and an X connection of
// its own.
class ClipboardOwner {
public:
    // Data larger than this goes in pieces of this size (INCR), the size announced first.
    static constexpr qint64 pieceBytes = 1024 * 1024;

    struct Format {
        QByteArray target;
        QByteArray data;
        // Larger than `data`: `data` repeated up to this many bytes, never held whole.
        qint64 size = 0;
        // How long each request for it waits for its answer.
        std::chrono::milliseconds delay{0};

        qint64 bytes() const { return std::max<qint64>(size, data.size()); }
        // `length` of its bytes from `offset` on.
        QByteArray slice(qint64 offset, qint64 length) const;
    };

    // `alsoOffered` more formats, "application/x-quillmoth-<n>", each holding "<n>".
    explicit ClipboardOwner(QList<Format> formats, int alsoOffered = 0);
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    WindowId window() const { return m_window; }
    // Whether it still owns the clipboard.
    bool owns() const;
    // The bytes it has sent in pieces, all transfers together.
    qint64 bytesSentInPieces() const { return m_sentInPieces; }

private:
    void run(std::promise<WindowId>& made);

    QList<Format> m_formats;
    int m_alsoOffered;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_sentInPieces = 0;
    WindowId m_window = 0;
};

// A clipboard for a test to set up, named for the test's output.
struct ClipboardSetup {
    const char* name;
    QList<ClipboardOwner::Format> formats;
    int alsoOffered = 0;
};

// Clipboards that cannot be saved whole by the save's deadline (3 s): a format larger than
// X11Selection::largestFormat (the only one, or an image beside text), one that answers in 5 s, or
// 400,000 formats.
QList<ClipboardSetup> clipboardsNotSavedWhole();
