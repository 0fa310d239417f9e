#pragma once

#include "platform/Clipboard.h"
#include "platform/x11/X11SelectionKeeper.h"

// Our own writes through QClipboard; another program's contents saved over a connection of our
// own, and held for pasting or restoring by the selection keeper.
class X11Clipboard final : public Clipboard {
public:
    void setText(const QString& text) override;
    std::optional<ClipboardSnapshot> save() override;
    bool offerText(const QString& text) override;
    bool waitUntilFetched(std::chrono::milliseconds limit) override;
    void restore(const ClipboardSnapshot& saved) override;

    // The formats a text is offered in.
    static ClipboardSnapshot textContents(const QString& text);

private:
    X11SelectionKeeper m_keeper;
};
