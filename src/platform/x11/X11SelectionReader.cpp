#include "platform/x11/X11SelectionReader.h"

#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/TerminalEmulators.h"
#include "platform/x11/AtSpiClient.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selection.h"
#include "platform/x11/XTestKeyboard.h"

#include "platform/x11/XlibSupport.h"
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

using namespace std::chrono_literals;

namespace {
constexpr auto kAccessibilityLimit = 200ms;
constexpr auto kSelectionLimit = 1s;
// A PRIMARY selection taken this recently belongs to the gesture that just ended.
constexpr unsigned long kFreshSelectionMs = 3000;
// The keys of the shortcut that started the capture may still be down.
constexpr auto kModifierReleaseLimit = 500ms;
constexpr auto kCopyChordHold = 10ms;
// How long the application has to copy.
constexpr auto kCopyLimit = 1s;

bool primaryOwnedBy(X11Connection& x, WindowId window)
{
    return x.sameClient(XGetSelectionOwner(x.display(), XA_PRIMARY), window);
}

bool primaryIsFresh(X11Connection& x)
{
    const std::optional<unsigned long> since = X11Selection::ownedSince(x, XA_PRIMARY, deadlineIn(kSelectionLimit));
    if (!since)
        return false;
    const uint32_t age = uint32_t(x.serverTime()) - uint32_t(*since); // server time wraps at 32 bits
    return age <= kFreshSelectionMs;
}

// Waits until another program takes the clipboard.
bool waitForNewClipboardOwner(X11Connection& x, Deadline deadline)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(x.display(), &eventBase, &errorBase))
        return false;
    XEvent event;
    return waitForEvent(x.display(), event, deadline, [&](const XEvent& e) {
        return e.type == eventBase + XFixesSelectionNotify
            && reinterpret_cast<const XFixesSelectionNotifyEvent&>(e).selection == x.atom("CLIPBOARD");
    });
}
} // namespace

X11SelectionReader::X11SelectionReader(AtSpiClient& atSpi, Clipboard& clipboard)
    : m_atSpi(atSpi)
    , m_clipboard(clipboard)
{
}

SelectionReadResult X11SelectionReader::readSelectedText(const FrontmostApplication& source)
{
    X11Connection x;
    if (!x.isOpen())
        return {true, std::nullopt};
    if (std::optional<QString> text = m_atSpi.selectedText(source.window, kAccessibilityLimit); text && !text->isEmpty())
        return {false, text};
    if (primaryOwnedBy(x, source.window))
        return {false, X11Selection::readText(x, XA_PRIMARY, deadlineIn(kSelectionLimit))};
    return {false, std::nullopt};
}

std::optional<QString> X11SelectionReader::copySelectedText(const FrontmostApplication& source)
{
    X11Connection x;
    if (!x.isOpen())
        return std::nullopt;
    const bool terminal = TerminalEmulators::isTerminal(source.bundleID);
    const bool copyChord = !terminal || TerminalEmulators::hasClipboardChords(source.bundleID);
    if (primaryOwnedBy(x, source.window) && (!copyChord || primaryIsFresh(x)))
        return X11Selection::readText(x, XA_PRIMARY, deadlineIn(kSelectionLimit));
    if (!copyChord)
        return std::nullopt;

    const std::optional<ClipboardSnapshot> saved = m_clipboard.save();
    if (!saved) {
        logLine(QStringLiteral("Couldn't save the clipboard; the selection was not copied"));
        return std::nullopt;
    }
    const Atom clipboard = x.atom("CLIPBOARD");
    XFixesSelectSelectionInput(x.display(), x.window(), clipboard, XFixesSetSelectionOwnerNotifyMask);
    {
        XTestKeyboard keyboard(x);
        keyboard.releaseModifiers(kModifierReleaseLimit);
        keyboard.pressChord(XK_c, terminal ? QList<unsigned long>{XK_Control_L, XK_Shift_L} : QList<unsigned long>{XK_Control_L},
                            kCopyChordHold);
    }
    if (!waitForNewClipboardOwner(x, deadlineIn(kCopyLimit)))
        return std::nullopt; // nothing was copied, so nothing needs putting back
    std::optional<QString> text = X11Selection::readText(x, clipboard, deadlineIn(kSelectionLimit));
    m_clipboard.restore(*saved);
    return text;
}
