#include "platform/x11/X11SelectionOwner.h"

#include "platform/x11/X11Connection.h"

#include "platform/x11/XlibSupport.h"
#include <X11/extensions/XRes.h>

#include <optional>

namespace {

// The process of the client that made `resource`, as the server knows it (local clients only).
std::optional<unsigned long> processOfClient(Display* display, Window resource)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XResQueryExtension(display, &eventBase, &errorBase))
        return std::nullopt;
    XResClientIdSpec spec{resource, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    if (XResQueryClientIds(display, 1, &spec, &count, &values) != Success)
        return std::nullopt;
    std::optional<unsigned long> process;
    for (long i = 0; i < count && !process; ++i) {
        const pid_t pid = XResGetClientPid(&values[i]);
        if (pid > 0)
            process = static_cast<unsigned long>(pid);
    }
    XResClientIdsDestroy(count, values);
    return process;
}

// The process that made `window`: the server's word, else what the window says of itself.
std::optional<unsigned long> processOf(X11Connection& x, Window window)
{
    if (std::optional<unsigned long> process = processOfClient(x.display(), window))
        return process;
    return cardinalProperty(x.display(), window, x.atom("_NET_WM_PID"));
}

std::optional<unsigned long> clientLeaderOf(X11Connection& x, Window window)
{
    return cardinalProperty(x.display(), window, x.atom("WM_CLIENT_LEADER"));
}

} // namespace

bool selectionOwnedByProgramOf(X11Connection& x, unsigned long selection, WindowId window)
{
    const Window owner = XGetSelectionOwner(x.display(), selection);
    if (!owner || !window)
        return false;
    if (x.sameClient(owner, window))
        return true;
    const std::optional<unsigned long> ownerProcess = processOf(x, owner);
    if (ownerProcess && ownerProcess == processOf(x, window))
        return true;
    const std::optional<unsigned long> leader = clientLeaderOf(x, owner);
    return leader && *leader != 0 && leader == clientLeaderOf(x, window);
}
