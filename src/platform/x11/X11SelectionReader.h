#pragma once

#include "platform/SelectionReader.h"

class AtSpiClient;
class Clipboard;

// Route A: the accessibility bus, else the PRIMARY selection the application owns.
// Route B: the PRIMARY selection the application took just now, else the copy chord and the
// CLIPBOARD, whose earlier contents are put back. Terminal emulators get no Ctrl+C, ever.
class X11SelectionReader final : public SelectionReader {
public:
    X11SelectionReader(AtSpiClient& atSpi, Clipboard& clipboard);

    SelectionReadResult readSelectedText(const FrontmostApplication& source) override;
    std::optional<QString> copySelectedText(const FrontmostApplication& source) override;

private:
    AtSpiClient& m_atSpi;
    Clipboard& m_clipboard;
};
