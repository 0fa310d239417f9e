#pragma once

#include "platform/SelectionReader.h"

class AtSpiClient;
class Clipboard;

// Route A: the accessibility bus, else the PRIMARY selection the application owns (after a drag, one
// it took during the drag).
// Direct reading: the PRIMARY selection the application owns and took at or after a given moment.
// Route B: the PRIMARY selection the application took just now (after a drag, during it), else the
// copy chord and the
// CLIPBOARD, whose earlier contents are put back. The copy chord goes only where the accessibility
// bus tells that the focused element holds text that is not a terminal: elsewhere Ctrl+C may
// interrupt the running program. There, only the PRIMARY selection the application owns is read.
// Every read goes over the calling thread's own connection (X11Connection::ofThisThread).
class X11SelectionReader final : public SelectionReader {
public:
    X11SelectionReader(AtSpiClient& atSpi, Clipboard& clipboard);

    SelectionReadResult readSelectedText(const FrontmostApplication& source, SelectionTrigger trigger,
                                         std::optional<EventTime> madeSince) override;
    std::optional<QString> readSelectionMadeSince(const FrontmostApplication& source, EventTime since,
                                                  std::chrono::milliseconds patience) override;
    SelectionReadResult copySelectedText(const FrontmostApplication& source, SelectionTrigger trigger,
                                         std::optional<EventTime> madeSince, const Abandoned& abandoned) override;

private:
    bool copyChordIsSafe(const FrontmostApplication& source);

    AtSpiClient& m_atSpi;
    Clipboard& m_clipboard;
};
