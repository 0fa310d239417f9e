#pragma once

#include "platform/AppIdentity.h"
#include "platform/EventTime.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

struct SelectionReadResult {
    bool failed = false;         // the reader could not work, or no way of reading it answered
    std::optional<QString> text; // none when nothing was selected or nothing could be read
};

// What asked for the selection: a drag that just ended, the keys that select (Ctrl+A, an arrow with
// Ctrl+Shift), or the global shortcut, which may come long after the selection was made. After a drag
// only a selection made during it counts: a drag that selected nothing leaves the program's earlier
// selection in place, and that is not what the user just selected.
enum class SelectionTrigger { drag, keys, shortcut };

// Reads the selected text of the application that holds the focus. Every read blocks its thread for
// bounded waits on other programs: call them from a worker thread, never the GUI thread.
class SelectionReader {
public:
    // True once the user has pressed a key since the capture was asked for: from then on no key may
    // be synthesised, since it would mix with what the user types.
    using Abandoned = std::function<bool()>;

    // A browser takes PRIMARY a moment after the mouse-up that ended the selection.
    static constexpr std::chrono::milliseconds newSelectionPatience{500};

    virtual ~SelectionReader() = default;

    // Route A: asks the application through the accessibility interface, else takes a selection it
    // owns, one made at or after `madeSince` (a GlobalEvent time) when given, and after a drag no
    // other. The clipboard is not touched.
    virtual SelectionReadResult readSelectedText(const FrontmostApplication& source, SelectionTrigger trigger,
                                                 std::optional<EventTime> madeSince) = 0;

    // Direct reading, without asking the accessibility interface: the selection the application
    // made at or after `since` (a GlobalEvent time), which is what the gesture that began then
    // selected, waiting up to `patience` for the application to make it. None when the application
    // holds no such selection or it could not be read. No key is sent and the clipboard is not touched.
    virtual std::optional<QString> readSelectionMadeSince(const FrontmostApplication& source, EventTime since,
                                                          std::chrono::milliseconds patience) = 0;

    // Route B: takes the selection the application owns (after a drag, one made at or after
    // `madeSince`), or makes the application copy its selection and takes the copied text; whatever
    // the clipboard held before is put back. The copy chord goes only where the focused element is
    // known to be text that is not a terminal, and never while the user presses keys; `failed` when
    // the text could be read neither way.
    virtual SelectionReadResult copySelectedText(const FrontmostApplication& source, SelectionTrigger trigger,
                                                 std::optional<EventTime> madeSince, const Abandoned& abandoned) = 0;
};
