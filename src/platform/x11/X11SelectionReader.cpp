#include "platform/x11/X11SelectionReader.h"

#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/TerminalEmulators.h"
#include "platform/x11/AtSpiClient.h"
#include "platform/x11/AtSpiRoles.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selection.h"
#include "platform/x11/X11SelectionOwner.h"
#include "platform/x11/XTestKeyboard.h"

#include <thread>

#include "platform/x11/XlibSupport.h"
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

using namespace std::chrono_literals;

namespace {
constexpr auto kAccessibilityLimit = 200ms;
// Finding the focused element asks the application a few questions more than reading its text.
constexpr auto kFocusedRoleLimit = 300ms;
constexpr auto kSelectionLimit = 1s;
constexpr auto kNewSelectionPoll = 20ms;
// A PRIMARY selection taken this recently belongs to the gesture that just ended.
constexpr unsigned long kFreshSelectionMs = 3000;
// The keys of the shortcut that started the capture may still be down: the chord waits this long
// for the user to let go of them.
constexpr auto kKeysHeldLimit = 1s;
// How long the application has to copy.
constexpr auto kCopyLimit = 1s;

// The selection's text; one too large to read is a failure, which the capture reports.
SelectionReadResult textOf(X11Connection& x, Atom selection)
{
    X11Selection::TextReply reply = X11Selection::readTextReply(x, selection, deadlineIn(kSelectionLimit));
    return {reply.tooLarge, std::move(reply.text)};
}

bool primaryOwnedBy(X11Connection& x, WindowId window)
{
    return selectionOwnedByProgramOf(x, XA_PRIMARY, window);
}

// The PRIMARY selection `window`'s program took at or after `since`. `likelyMade`: the text is asked
// for along with the time it was made, which spares a wait on the owner when it is wanted and costs
// its transfer when it is not.
std::optional<QString> primaryMadeSince(X11Connection& x, WindowId window, EventTime since, bool likelyMade)
{
    if (!primaryOwnedBy(x, window))
        return std::nullopt;
    // Input events and selections are stamped by the same server clock.
    const auto madeInTime = [since](unsigned long madeAt) { return isAtOrAfter(EventTime(madeAt), since); };
    if (likelyMade)
        return X11Selection::readTextOwnedSince(x, XA_PRIMARY, madeInTime, kSelectionLimit);
    const std::optional<unsigned long> madeAt = X11Selection::ownedSince(x, XA_PRIMARY, deadlineIn(kSelectionLimit));
    if (!madeAt || !madeInTime(*madeAt))
        return std::nullopt;
    return X11Selection::readText(x, XA_PRIMARY, deadlineIn(kSelectionLimit));
}

// The PRIMARY selection `window`'s program takes at or after `since`, waited for until `deadline`: the
// program is still to take it, most often.
std::optional<QString> awaitPrimaryMadeSince(X11Connection& x, WindowId window, EventTime since, Deadline deadline)
{
    for (;;) {
        if (std::optional<QString> made = primaryMadeSince(x, window, since, false))
            return made;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(kNewSelectionPoll);
    }
}

// What browsers and office suites put in a text for each child object.
constexpr QChar kObjectReplacement = u'\ufffc';

// A reading of the accessibility bus that names child objects instead of their text is no reading.
bool namesObjects(const QString& text)
{
    return text.contains(kObjectReplacement);
}

// After a drag, a PRIMARY selection taken before it is what the user selected earlier, however
// recent: only one taken at or after `madeSince` stands for the drag.
bool primaryIsFresh(X11Connection& x, SelectionTrigger trigger, std::optional<EventTime> madeSince)
{
    const std::optional<unsigned long> since = X11Selection::ownedSince(x, XA_PRIMARY, deadlineIn(kSelectionLimit));
    if (!since)
        return false;
    if (trigger == SelectionTrigger::drag)
        return madeSince && isAtOrAfter(EventTime(*since), *madeSince);
    const uint32_t age = uint32_t(x.serverTime()) - uint32_t(*since); // server time wraps at 32 bits
    return age <= kFreshSelectionMs;
}

// While it lives, the connection hears of every new owner of the selection: the connection stays
// open after the capture and must not gather the clipboard's changes meanwhile.
class ClipboardOwnerChanges {
public:
    ClipboardOwnerChanges(X11Connection& x, Atom selection)
        : m_x(x)
        , m_selection(selection)
    {
        XFixesSelectSelectionInput(m_x.display(), m_x.window(), m_selection, XFixesSetSelectionOwnerNotifyMask);
    }
    ~ClipboardOwnerChanges() { XFixesSelectSelectionInput(m_x.display(), m_x.window(), m_selection, 0); }
    ClipboardOwnerChanges(const ClipboardOwnerChanges&) = delete;
    ClipboardOwnerChanges& operator=(const ClipboardOwnerChanges&) = delete;

private:
    X11Connection& m_x;
    Atom m_selection;
};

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

SelectionReadResult X11SelectionReader::readSelectedText(const FrontmostApplication& source, SelectionTrigger trigger,
                                                         std::optional<EventTime> madeSince)
{
    X11Connection& x = X11Connection::ofThisThread();
    if (!x.isOpen())
        return {true, std::nullopt};
    std::optional<QString> text = m_atSpi.selectedText(source.window, kAccessibilityLimit);
    if (text && !text->isEmpty() && !namesObjects(*text))
        return {false, text};
    // A page or a document answers with an object character for each child that holds the selected
    // text. The program owns PRIMARY with the text itself, taken a moment after the gesture ended.
    if (madeSince) {
        if (std::optional<QString> made = awaitPrimaryMadeSince(x, source.window, *madeSince,
                                                                deadlineIn(newSelectionPatience)))
            return {false, made};
    }
    // After a drag, or a gesture over a page, the selection the program owned before it would be the
    // wrong text; elsewhere, selecting again what was already selected leaves some programs' PRIMARY
    // as it was.
    const bool olderPrimaryMisleads = trigger == SelectionTrigger::drag || (madeSince && text && namesObjects(*text));
    if (!olderPrimaryMisleads && primaryOwnedBy(x, source.window))
        return textOf(x, XA_PRIMARY);
    if (text) {
        text->remove(kObjectReplacement);
        if (!text->trimmed().isEmpty())
            return {false, text};
    }
    return {true, std::nullopt}; // neither way of reading it directly answered
}

std::optional<QString> X11SelectionReader::readSelectionMadeSince(const FrontmostApplication& source, EventTime since,
                                                                  std::chrono::milliseconds patience)
{
    X11Connection& x = X11Connection::ofThisThread();
    if (!x.isOpen())
        return std::nullopt;
    if (patience <= 0ms)
        return primaryMadeSince(x, source.window, since, true);
    return awaitPrimaryMadeSince(x, source.window, since, deadlineIn(patience));
}

SelectionReadResult X11SelectionReader::copySelectedText(const FrontmostApplication& source, SelectionTrigger trigger,
                                                         std::optional<EventTime> madeSince, const Abandoned& abandoned)
{
    X11Connection& x = X11Connection::ofThisThread();
    if (!x.isOpen())
        return {true, std::nullopt};
    const bool ownsPrimary = primaryOwnedBy(x, source.window);
    if (ownsPrimary && primaryIsFresh(x, trigger, madeSince))
        return textOf(x, XA_PRIMARY);
    // Where no copy chord may go: the shortcut may come long after the selection was made; a gesture
    // that took no PRIMARY (Ctrl+A in a shell moves to the line start) has selected nothing.
    const auto withoutCopying = [&]() -> SelectionReadResult {
        if (ownsPrimary && trigger == SelectionTrigger::shortcut)
            return textOf(x, XA_PRIMARY);
        return {true, std::nullopt};
    };
    if (!copyChordIsSafe(source))
        return withoutCopying();

    const std::lock_guard borrowing(m_clipboard.borrowing());
    const std::optional<ClipboardSnapshot> saved = m_clipboard.save();
    if (!saved) {
        // A copy would lose what could not be saved.
        logWarning(QStringLiteral("Couldn't save the clipboard; the selection was not copied"));
        return withoutCopying();
    }
    const Atom clipboard = x.atom("CLIPBOARD");
    const ClipboardOwnerChanges watching(x, clipboard);
    bool pressed = false;
    {
        XTestKeyboard keyboard(x);
        pressed = keyboard.pressChordAlone(XK_c, {XK_Control_L}, kKeysHeldLimit, abandoned);
    }
    if (!pressed) {
        logInfo(abandoned() ? QStringLiteral("A key was pressed; the selection was not copied")
                            : QStringLiteral("Keys are held down; the selection was not copied"));
        return {false, std::nullopt};
    }
    if (!waitForNewClipboardOwner(x, deadlineIn(kCopyLimit)))
        return {false, std::nullopt}; // nothing was copied, so nothing needs putting back
    SelectionReadResult copied = textOf(x, clipboard);
    m_clipboard.restore(*saved);
    return copied;
}

bool X11SelectionReader::copyChordIsSafe(const FrontmostApplication& source)
{
    if (TerminalEmulators::isTerminal(source.applicationId))
        return false;
    const std::optional<int> role = m_atSpi.focusedRole(source.window, kFocusedRoleLimit);
    return role && holdsCopyableText(*role);
}
