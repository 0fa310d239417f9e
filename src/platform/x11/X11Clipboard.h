#pragma once

#include "platform/Clipboard.h"
#include "platform/x11/X11SelectionKeeper.h"

// Our own writes through QClipboard; another program's contents saved over a connection of our
// own, and held for pasting or restoring by the selection keeper. A clipboard the keeper still holds
// when this is destroyed, at quit, goes to the desktop's clipboard manager.
class X11Clipboard final : public Clipboard {
public:
    X11Clipboard() = default;
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    void setText(const QString& text) override;
    std::optional<ClipboardSnapshot> save(ClipboardKind kind = ClipboardKind::clipboard) override;
    bool offerText(const QString& text, ClipboardKind kind = ClipboardKind::clipboard) override;
    bool waitUntilFetched(std::chrono::milliseconds limit) override;
    void restore(const ClipboardSnapshot& saved, ClipboardKind kind = ClipboardKind::clipboard) override;

    // The formats a text is offered in.
    static ClipboardSnapshot textContents(const QString& text);

private:
    X11SelectionKeeper m_keeper;
};
