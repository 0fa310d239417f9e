#pragma once

#include "platform/ClipboardSnapshot.h"

#include <QString>

#include <chrono>
#include <mutex>
#include <optional>

// Which of the desktop's two clipboards: the one Copy and Paste use, or the text last selected
// (PRIMARY), which terminals of the xterm family paste with Shift+Insert.
enum class ClipboardKind { clipboard, selection };

// The system clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Our own write, on the GUI thread: `text` replaces everything the clipboard held.
    virtual void setText(const QString& text) = 0;

    // The rest waits on other programs: worker threads only, every wait bounded.

    // Every format the clipboard holds now; none when its owner did not hand them all out in time.
    virtual std::optional<ClipboardSnapshot> save(ClipboardKind kind = ClipboardKind::clipboard) = 0;

    // Holds `text` as the clipboard's contents until something else is copied or restore() is called.
    virtual bool offerText(const QString& text, ClipboardKind kind = ClipboardKind::clipboard) = 0;

    // Waits until a program has fetched the offered text, at most `limit`; true when one did.
    virtual bool waitUntilFetched(std::chrono::milliseconds limit) = 0;

    // Puts back what save() returned, byte for byte.
    virtual void restore(const ClipboardSnapshot& saved, ClipboardKind kind = ClipboardKind::clipboard) = 0;

    // Held from save() to restore() by whoever borrows the clipboard (a capture that copies, a
    // paste), so that neither puts back the other's text in place of the user's.
    std::mutex& borrowing() { return m_borrowing; }

private:
    std::mutex m_borrowing;
};
