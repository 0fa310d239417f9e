#pragma once

#include "platform/SelectionReader.h"

class AtSpiClient;
class Clipboard;

// Route A: the accessibility bus, else the PRIMARY selection the application owns.
// Route B: the PRIMARY selection the application took just now, else the copy chord and the
// CLIPBOARD, whose earlier contents are put back. The copy chord goes only where the accessibility
// bus tells that the focused element holds text that is not a terminal: elsewhere Ctrl+C may
// interrupt the running program. There, only the PRIMARY selection the application owns is read.
class X11SelectionReader final : public SelectionReader {
public:
    X11SelectionReader(AtSpiClient& atSpi, Clipboard& clipboard);

    SelectionReadResult readSelectedText(const FrontmostApplication& source) override;
    SelectionReadResult copySelectedText(const FrontmostApplication& source, SelectionTrigger trigger,
                                         const Abandoned& abandoned) override;

private:
    bool copyChordIsSafe(const FrontmostApplication& source);

    AtSpiClient& m_atSpi;
    Clipboard& m_clipboard;
};
