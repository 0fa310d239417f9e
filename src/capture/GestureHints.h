#pragma once

#include <optional>

// Two accessibility hints taken when a drag begins. They are asked on the capture thread, so that the
// GUI thread never waits for the accessibility bus, and read there by the captures asked for after.
struct GestureHints {
    std::optional<bool> selectedTextHint; // the focused element offered its selected text
    std::optional<bool> textRoleHint;     // the element under the pointer was text; none when not told in time
};

// Whether a drag-select with these hints went over text: it began over a text element (or over one the
// bus did not tell in time), or the focused element did not offer its selected text (or was not probed).
bool isDragOverText(const GestureHints& hints);

// Whether the bus did not tell in time where a drag began while the focused element offers its
// selected text: the drag may have begun off text, where the element still offers what was selected
// before it.
bool dragStartIsUnknown(const GestureHints& hints);
