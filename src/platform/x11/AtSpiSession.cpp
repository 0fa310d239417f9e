#include "platform/x11/AtSpiSession.h"

#include "platform/x11/AtSpiRoles.h"
#include "platform/x11/X11Selection.h"

#include <QStringList>

#include "platform/x11/XlibSupport.h"

namespace {
// Enough for any window a person can see; a larger tree is not searched further.
constexpr int kSearchBudget = 2000;
// Deeper than any real user interface.
constexpr int kMaxDepth = 64;

// What browsers and office suites put in a text for each child object.
constexpr QChar kObjectReplacement = u'\ufffc';

bool pastDeadline(Deadline deadline)
{
    return std::chrono::steady_clock::now() >= deadline;
}

// The bytes of `text` in UTF-8.
qint64 utf8Size(const QString& text)
{
    qint64 size = 0;
    for (const QChar c : text)
        size += c.unicode() < 0x80 ? 1 : (c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3);
    return size;
}

unsigned long processOf(X11Connection& x, Window window)
{
    return window ? cardinalProperty(x.display(), window, x.atom("_NET_WM_PID")).value_or(0) : 0;
}
} // namespace

AtSpiSession::AtSpiSession()
    : m_bus(m_x)
{
}

void AtSpiSession::prepare(Deadline deadline)
{
    // The registry starts on the first question put to it.
    AtSpi::children(m_bus, AtSpi::desktop(), deadline);
}

std::optional<AtSpiObject> AtSpiSession::applicationOf(unsigned long process, Deadline deadline)
{
    if (!process)
        return std::nullopt;
    const std::optional<QList<AtSpiObject>> applications = AtSpi::children(m_bus, AtSpi::desktop(), deadline);
    if (!applications)
        return std::nullopt;
    for (const AtSpiObject& application : *applications) {
        if (m_bus.processOf(application.bus, deadline) == process)
            return application;
        if (pastDeadline(deadline))
            break;
    }
    return std::nullopt;
}

// The application's active window, else its only one.
std::optional<AtSpiObject> AtSpiSession::activeWindowOf(const AtSpiObject& application, Deadline deadline)
{
    const std::optional<QList<AtSpiObject>> windows = AtSpi::children(m_bus, application, deadline);
    if (!windows)
        return std::nullopt;
    for (const AtSpiObject& window : *windows) {
        if (AtSpi::has(AtSpi::states(m_bus, window, deadline).value_or(0), AtSpi::Active))
            return window;
        if (pastDeadline(deadline))
            return std::nullopt;
    }
    return windows->size() == 1 ? std::optional(windows->first()) : std::nullopt;
}

// The application's shown window under the pointer, which the server shows as `shown`. The program's
// own account of each window tells how it counts (ProgramPixels): a window it places where the server
// has it comes first, then one it counts at a scale or from an origin of its own, then, where its
// account matches nothing the server shows, one that holds the pointer in the server's pixels; the
// active one first among equals.
std::optional<AtSpiSession::Place> AtSpiSession::windowAt(const AtSpiObject& application, QPoint pointer,
                                                          const ServerWindow& shown, Deadline deadline)
{
    const std::optional<QList<AtSpiObject>> windows = AtSpi::children(m_bus, application, deadline);
    if (!windows)
        return std::nullopt;
    enum Rank { holdsPointer = 1, counted, agrees };
    std::optional<Place> found;
    int foundScore = 0; // twice the rank, and one for the active window
    for (const AtSpiObject& window : *windows) {
        const AtSpi::States states = AtSpi::states(m_bus, window, deadline).value_or(0);
        if (!AtSpi::has(states, AtSpi::Showing))
            continue;
        const QRect extents = AtSpi::extents(m_bus, window, deadline).value_or(QRect());
        const std::optional<ProgramPixels> pixels = ProgramPixels::learn(extents, shown);
        const QPoint point = pixels ? pixels->map(pointer) : pointer;
        if (!extents.contains(point))
            continue;
        const Rank rank = pixels ? (pixels->agrees() ? agrees : counted) : holdsPointer;
        const bool active = AtSpi::has(states, AtSpi::Active);
        if (const int score = 2 * rank + (active ? 1 : 0); score > foundScore) {
            found = Place{window, point};
            foundScore = score;
        }
        if (rank == agrees && active)
            break;
    }
    return found;
}

// The focused element inside `window`: one question where the toolkit offers a search, else a walk.
std::optional<AtSpiObject> AtSpiSession::focusedIn(const AtSpiObject& window, Deadline deadline)
{
    if (const std::optional<QList<AtSpiObject>> matches = AtSpi::descendantsWith(m_bus, window, AtSpi::Focused, 1,
                                                                                 deadline))
        return matches->isEmpty() ? std::nullopt : std::optional(matches->first());
    int budget = kSearchBudget;
    return searchFocused(window, budget, 0, deadline);
}

std::optional<AtSpiObject> AtSpiSession::searchFocused(const AtSpiObject& node, int& budget, int depth,
                                                       Deadline deadline)
{
    if (--budget < 0 || depth > kMaxDepth || pastDeadline(deadline))
        return std::nullopt;
    const std::optional<AtSpi::States> states = AtSpi::states(m_bus, node, deadline);
    if (!states)
        return std::nullopt;
    if (AtSpi::has(*states, AtSpi::Focused))
        return node;
    // Hidden parts hold no focus; lists and tables that manage their rows may hold thousands.
    if (!AtSpi::has(*states, AtSpi::Showing) || AtSpi::has(*states, AtSpi::ManagesDescendants))
        return std::nullopt;
    for (const AtSpiObject& child : AtSpi::children(m_bus, node, deadline).value_or(QList<AtSpiObject>())) {
        if (std::optional<AtSpiObject> found = searchFocused(child, budget, depth + 1, deadline))
            return found;
    }
    return std::nullopt;
}

// The deepest element at the point, asking each level for its child there.
AtSpiObject AtSpiSession::deepestAt(AtSpiObject current, QPoint point, Deadline deadline)
{
    for (int depth = 0; depth < kMaxDepth && !pastDeadline(deadline); ++depth) {
        std::optional<AtSpiObject> child = AtSpi::childAt(m_bus, current, point, deadline);
        if (!child || (child->bus == current.bus && child->path == current.path))
            break;
        current = std::move(*child);
    }
    return current;
}

std::optional<AtSpiSession::Look> AtSpiSession::look(const AtSpiObject& element, Deadline deadline)
{
    const std::optional<int> role = AtSpi::role(m_bus, element, deadline);
    if (!role)
        return std::nullopt;
    const bool multiLine = AtSpi::has(AtSpi::states(m_bus, element, deadline).value_or(0), AtSpi::MultiLine);
    const bool text = AtSpi::interfaces(m_bus, element, deadline)
                          .value_or(QStringList())
                          .contains(QStringLiteral("org.a11y.atspi.Text"));
    if (pastDeadline(deadline))
        return std::nullopt;
    return Look{*role, multiLine, text};
}

bool AtSpiSession::isTextAt(const AtSpiObject& element, const Look& seen, QPoint point, Deadline deadline)
{
    if (!seen.offersText)
        return false;
    if (bearsText(seen.role))
        return true;
    if (!groupsText(seen.role))
        return false;
    // A page's document and sections hold an object character for each child: text only where a
    // character of their own lies under the pointer.
    const int offset = AtSpi::offsetAtPoint(m_bus, element, point, deadline).value_or(-1);
    if (offset < 0)
        return false;
    const QString character = AtSpi::text(m_bus, element, offset, offset + 1, deadline).value_or(QString());
    return !character.trimmed().isEmpty() && !character.contains(kObjectReplacement);
}

std::optional<AtSpiObject> AtSpiSession::focusedElementOf(unsigned long window, Deadline deadline)
{
    const std::optional<AtSpiObject> application = applicationOf(processOf(m_x, window), deadline);
    if (!application)
        return std::nullopt;
    if (const std::optional<AtSpiObject> active = activeWindowOf(*application, deadline))
        return focusedIn(*active, deadline);
    // Chromium marks none of its windows active, and keeps hidden ones: the focus is in a shown one.
    for (const AtSpiObject& shown : AtSpi::children(m_bus, *application, deadline).value_or(QList<AtSpiObject>())) {
        if (pastDeadline(deadline))
            break;
        if (!AtSpi::has(AtSpi::states(m_bus, shown, deadline).value_or(0), AtSpi::Showing))
            continue;
        if (std::optional<AtSpiObject> focused = focusedIn(shown, deadline))
            return focused;
    }
    return std::nullopt;
}

std::optional<AccessibleElement> AtSpiSession::focusedElement(Deadline deadline)
{
    if (!m_x.isOpen())
        return std::nullopt;
    const std::optional<AtSpiObject> focused = focusedElementOf(activeWindow(m_x.display(), m_x.root()), deadline);
    const std::optional<Look> seen = focused ? look(*focused, deadline) : std::nullopt;
    if (!seen)
        return std::nullopt;
    // A terminal's selection is its own (PRIMARY): it offers none to read, so a drag over it counts.
    const bool offersSelectedText = seen->offersText && !isTerminalRole(seen->role);
    return AccessibleElement{accessibleRole(seen->role, seen->multiLine, false), offersSelectedText};
}

std::optional<AccessibleElement> AtSpiSession::elementUnderPointer(Deadline deadline)
{
    if (!m_x.isOpen())
        return std::nullopt;
    Display* display = m_x.display();
    Window root = 0;
    Window child = 0;
    QPoint pointer;
    QPoint inWindow;
    unsigned int buttons = 0;
    if (!XQueryPointer(display, m_x.root(), &root, &child, &pointer.rx(), &pointer.ry(), &inWindow.rx(), &inWindow.ry(),
                       &buttons)
        || !child)
        return std::nullopt;
    const Window client = clientWindowBelow(display, child);
    const std::optional<AtSpiObject> application = applicationOf(processOf(m_x, client), deadline);
    if (!application)
        return std::nullopt;
    // The top-level window under the pointer is the window manager's frame, or the client it frames
    // (then both are one window: its area is asked for once).
    const QRect clientArea = screenArea(display, client).value_or(QRect());
    const ServerWindow shown{clientArea, client == child ? clientArea : screenArea(display, child).value_or(QRect())};
    const std::optional<Place> place = windowAt(*application, pointer, shown, deadline);
    if (!place)
        return std::nullopt;
    const QPoint at = place->pointer;
    const AtSpiObject deepest = deepestAt(place->window, at, deadline);
    const std::optional<Look> seen = look(deepest, deadline);
    if (seen && isTextAt(deepest, *seen, at, deadline))
        return AccessibleElement{accessibleRole(seen->role, seen->multiLine, true), true};
    // The press that starts a drag focuses what it hits, and toolkits do not all find it by position
    // (GTK's notebook answers no child for its pages): look below the focused element too.
    if (const std::optional<AtSpiObject> focused = focusedIn(place->window, deadline);
        focused && AtSpi::extents(m_bus, *focused, deadline).value_or(QRect()).contains(at)) {
        // Below it (a page's paragraph under its document), else itself (a text view whose viewport
        // answers for its place).
        for (const AtSpiObject& candidate : {deepestAt(*focused, at, deadline), *focused}) {
            const std::optional<Look> candidateSeen = look(candidate, deadline);
            if (candidateSeen && isTextAt(candidate, *candidateSeen, at, deadline))
                return AccessibleElement{accessibleRole(candidateSeen->role, candidateSeen->multiLine, true), true};
        }
    }
    if (!seen)
        return std::nullopt;
    return AccessibleElement{accessibleRole(seen->role, seen->multiLine, false), seen->offersText};
}

std::optional<QString> AtSpiSession::selectedText(WindowId window, Deadline deadline)
{
    if (!m_x.isOpen())
        return std::nullopt;
    const std::optional<AtSpiObject> focused = focusedElementOf(window, deadline);
    const int selections = focused ? AtSpi::selectionCount(m_bus, *focused, deadline).value_or(0) : 0;
    QStringList parts;
    qint64 characters = 0;
    qint64 bytes = 0;
    for (int i = 0; i < selections; ++i) {
        const std::optional<std::pair<int, int>> range = AtSpi::selection(m_bus, *focused, i, deadline);
        if (!range)
            break;
        if (range->second <= range->first)
            continue;
        // A character is a byte of UTF-8 at least: a selection of more characters than the cap has
        // bytes is refused before its text is asked for.
        characters += qint64(range->second) - range->first;
        if (characters > X11Selection::longestText)
            return std::nullopt;
        std::optional<QString> selected = AtSpi::text(m_bus, *focused, range->first, range->second, deadline);
        if (!selected)
            continue;
        bytes += utf8Size(*selected);
        if (bytes > X11Selection::longestText)
            return std::nullopt;
        parts.append(std::move(*selected));
    }
    if (pastDeadline(deadline) || parts.isEmpty())
        return std::nullopt;
    return parts.join(u'\n');
}

std::optional<int> AtSpiSession::focusedRole(WindowId window, Deadline deadline)
{
    if (!m_x.isOpen())
        return std::nullopt;
    const std::optional<AtSpiObject> focused = focusedElementOf(window, deadline);
    return focused ? AtSpi::role(m_bus, *focused, deadline) : std::nullopt;
}
