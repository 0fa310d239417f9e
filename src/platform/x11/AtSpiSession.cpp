// GLib before Qt: Qt's "signals" keyword breaks GLib's headers.
#include <atspi/atspi.h>

#include "platform/x11/AtSpiSession.h"

#include "platform/x11/AtSpiRoles.h"

#include <QStringList>

#include <memory>

#include "platform/x11/XlibSupport.h"

namespace {

struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

// A GError slot, freed with the object or before its next use.
class Error {
public:
    Error() = default;
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    ~Error() { g_clear_error(&m_error); }
    GError** out()
    {
        g_clear_error(&m_error);
        return &m_error;
    }
    bool failed() const { return m_error != nullptr; }

private:
    GError* m_error = nullptr;
};

// A program slow to answer makes each call wait this long at most.
constexpr int kCallTimeoutMs = 250;
// Enough for any window a person can see; a larger tree is not searched further.
constexpr int kSearchBudget = 2000;
// Deeper than any real user interface.
constexpr int kMaxDepth = 64;

bool pastDeadline(Deadline deadline)
{
    return std::chrono::steady_clock::now() >= deadline;
}

bool hasState(AtspiAccessible* accessible, AtspiStateType state)
{
    const Ref<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
    return states && atspi_state_set_contains(states.get(), state);
}

Ref<AtspiAccessible> childAt(AtspiAccessible* parent, int index)
{
    Error error;
    return Ref<AtspiAccessible>(atspi_accessible_get_child_at_index(parent, index, error.out()));
}

int childCount(AtspiAccessible* parent)
{
    Error error;
    const int count = atspi_accessible_get_child_count(parent, error.out());
    return error.failed() ? 0 : count;
}

Ref<AtspiAccessible> applicationOf(unsigned long pid, Deadline deadline)
{
    const Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return {};
    const int count = childCount(desktop.get());
    for (int i = 0; i < count && !pastDeadline(deadline); ++i) {
        Ref<AtspiAccessible> application = childAt(desktop.get(), i);
        Error error;
        if (application && atspi_accessible_get_process_id(application.get(), error.out()) == pid && !error.failed())
            return application;
    }
    return {};
}

// The application's active window, else its only one.
Ref<AtspiAccessible> activeWindowOf(AtspiAccessible* application, Deadline deadline)
{
    const int count = childCount(application);
    for (int i = 0; i < count && !pastDeadline(deadline); ++i) {
        Ref<AtspiAccessible> window = childAt(application, i);
        if (window && hasState(window.get(), ATSPI_STATE_ACTIVE))
            return window;
    }
    return count == 1 ? childAt(application, 0) : Ref<AtspiAccessible>();
}

Ref<AtspiAccessible> searchFocused(AtspiAccessible* node, int& budget, int depth, Deadline deadline)
{
    if (--budget < 0 || depth > kMaxDepth || pastDeadline(deadline))
        return {};
    const Ref<AtspiStateSet> states(atspi_accessible_get_state_set(node));
    if (!states)
        return {};
    if (atspi_state_set_contains(states.get(), ATSPI_STATE_FOCUSED))
        return Ref<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(node)));
    // Hidden parts hold no focus; lists and tables that manage their rows may hold thousands.
    if (!atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING)
        || atspi_state_set_contains(states.get(), ATSPI_STATE_MANAGES_DESCENDANTS))
        return {};
    const int count = childCount(node);
    for (int i = 0; i < count; ++i) {
        const Ref<AtspiAccessible> child = childAt(node, i);
        if (!child)
            continue;
        if (Ref<AtspiAccessible> found = searchFocused(child.get(), budget, depth + 1, deadline))
            return found;
    }
    return {};
}

// The focused element inside `window`: one question where the toolkit offers a search, else a walk.
Ref<AtspiAccessible> focusedIn(AtspiAccessible* window, Deadline deadline)
{
    if (const Ref<AtspiCollection> collection{atspi_accessible_get_collection_iface(window)}) {
        const Ref<AtspiStateSet> states(atspi_state_set_new(nullptr));
        atspi_state_set_add(states.get(), ATSPI_STATE_FOCUSED);
        const Ref<AtspiMatchRule> rule(atspi_match_rule_new(states.get(), ATSPI_Collection_MATCH_ALL, nullptr,
                                                            ATSPI_Collection_MATCH_NONE, nullptr,
                                                            ATSPI_Collection_MATCH_NONE, nullptr,
                                                            ATSPI_Collection_MATCH_NONE, FALSE));
        Error error;
        GArray* matches = atspi_collection_get_matches(collection.get(), rule.get(),
                                                       ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, error.out());
        if (matches) {
            Ref<AtspiAccessible> found;
            for (guint i = 0; i < matches->len; ++i) {
                Ref<AtspiAccessible> match(g_array_index(matches, AtspiAccessible*, i));
                if (!found)
                    found = std::move(match);
            }
            g_array_free(matches, TRUE);
            if (!error.failed())
                return found;
        }
    }
    int budget = kSearchBudget;
    return searchFocused(window, budget, 0, deadline);
}

std::optional<AccessibleElement> describe(AtspiAccessible* element)
{
    Error error;
    const AtspiRole role = atspi_accessible_get_role(element, error.out());
    if (error.failed())
        return std::nullopt;
    const Ref<AtspiText> text(atspi_accessible_get_text_iface(element));
    return AccessibleElement{systemRoleName(role, hasState(element, ATSPI_STATE_MULTI_LINE)), text != nullptr};
}

bool contains(AtspiAccessible* accessible, int x, int y)
{
    const Ref<AtspiComponent> component(atspi_accessible_get_component_iface(accessible));
    if (!component)
        return false;
    Error error;
    AtspiRect* rect = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, error.out());
    const bool inside = rect && x >= rect->x && y >= rect->y && x < rect->x + rect->width && y < rect->y + rect->height;
    g_free(rect);
    return inside;
}

// The deepest element at the point, asking each level for its child there.
Ref<AtspiAccessible> deepestAt(Ref<AtspiAccessible> current, int x, int y, Deadline deadline)
{
    for (int depth = 0; depth < kMaxDepth && !pastDeadline(deadline); ++depth) {
        const Ref<AtspiComponent> component(atspi_accessible_get_component_iface(current.get()));
        if (!component)
            break;
        Error error;
        Ref<AtspiAccessible> child(
            atspi_component_get_accessible_at_point(component.get(), x, y, ATSPI_COORD_TYPE_SCREEN, error.out()));
        if (!child || child.get() == current.get())
            break;
        current = std::move(child);
    }
    return current;
}

unsigned long processOf(X11Connection& x, Window window)
{
    return window ? cardinalProperty(x.display(), window, x.atom("_NET_WM_PID")).value_or(0) : 0;
}

} // namespace

AtSpiSession::AtSpiSession()
{
    if (!m_x.isOpen())
        return;
    // The bus connection is dispatched by this thread alone, never by the GUI thread's loop.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    if (atspi_init() > 1)
        return;
    atspi_set_main_context(context);
    atspi_set_timeout(kCallTimeoutMs, kCallTimeoutMs);
    // States change without telling us: keep only what never changes.
    const Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return;
    atspi_accessible_set_cache_mask(desktop.get(), AtspiCache(ATSPI_CACHE_INTERFACES | ATSPI_CACHE_ROLE));
    childCount(desktop.get()); // the first call starts the registry
    m_connected = true;
}

AtSpiSession::~AtSpiSession() = default;

std::optional<AccessibleElement> AtSpiSession::focusedElement(Deadline deadline)
{
    if (!m_connected)
        return std::nullopt;
    const unsigned long pid = processOf(m_x, activeWindow(m_x.display(), m_x.root()));
    const Ref<AtspiAccessible> application = pid ? applicationOf(pid, deadline) : Ref<AtspiAccessible>();
    const Ref<AtspiAccessible> window = application ? activeWindowOf(application.get(), deadline) : Ref<AtspiAccessible>();
    const Ref<AtspiAccessible> focused = window ? focusedIn(window.get(), deadline) : Ref<AtspiAccessible>();
    if (!focused || pastDeadline(deadline))
        return std::nullopt;
    return describe(focused.get());
}

std::optional<AccessibleElement> AtSpiSession::elementUnderPointer(Deadline deadline)
{
    if (!m_connected)
        return std::nullopt;
    Display* display = m_x.display();
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display, m_x.root(), &root, &child, &x, &y, &windowX, &windowY, &buttons) || !child)
        return std::nullopt;
    const unsigned long pid = processOf(m_x, clientWindowBelow(display, child));
    const Ref<AtspiAccessible> application = pid ? applicationOf(pid, deadline) : Ref<AtspiAccessible>();
    if (!application)
        return std::nullopt;
    // The application's window under the pointer, the active one first.
    Ref<AtspiAccessible> window;
    const int count = childCount(application.get());
    for (int i = 0; i < count && !pastDeadline(deadline); ++i) {
        Ref<AtspiAccessible> candidate = childAt(application.get(), i);
        if (!candidate || !hasState(candidate.get(), ATSPI_STATE_SHOWING) || !contains(candidate.get(), x, y))
            continue;
        const bool active = hasState(candidate.get(), ATSPI_STATE_ACTIVE);
        if (!window || active)
            window = std::move(candidate);
        if (active)
            break;
    }
    if (!window)
        return std::nullopt;
    const Ref<AtspiAccessible> element = deepestAt(std::move(window), x, y, deadline);
    if (pastDeadline(deadline))
        return std::nullopt;
    return describe(element.get());
}

std::optional<QString> AtSpiSession::selectedText(WindowId window, Deadline deadline)
{
    if (!m_connected)
        return std::nullopt;
    const unsigned long pid = processOf(m_x, window);
    const Ref<AtspiAccessible> application = pid ? applicationOf(pid, deadline) : Ref<AtspiAccessible>();
    const Ref<AtspiAccessible> active = application ? activeWindowOf(application.get(), deadline) : Ref<AtspiAccessible>();
    const Ref<AtspiAccessible> focused = active ? focusedIn(active.get(), deadline) : Ref<AtspiAccessible>();
    const Ref<AtspiText> text(focused ? atspi_accessible_get_text_iface(focused.get()) : nullptr);
    if (!text)
        return std::nullopt;
    Error error;
    const int selections = atspi_text_get_n_selections(text.get(), error.out());
    QStringList parts;
    for (int i = 0; i < selections && !error.failed() && !pastDeadline(deadline); ++i) {
        AtspiRange* range = atspi_text_get_selection(text.get(), i, error.out());
        if (range && range->end_offset > range->start_offset) {
            Error textError;
            gchar* selected = atspi_text_get_text(text.get(), range->start_offset, range->end_offset, textError.out());
            if (selected)
                parts.append(QString::fromUtf8(selected));
            g_free(selected);
        }
        g_free(range);
    }
    if (pastDeadline(deadline) || parts.isEmpty())
        return std::nullopt;
    return parts.join(u'\n');
}
