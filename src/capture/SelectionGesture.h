#pragma once

#include "platform/GlobalEvent.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// What the global event monitor remembers between events: the types of the events it recorded
// last, two accessibility hints taken when the current drag began, and when the gesture began. The global shortcut
// reads `selectedTextHint` as the last gesture left it. GUI thread only.
class SelectionGestureState {
public:
    static constexpr std::size_t kHistoryLength = 6;

    SelectionGestureState();

    // Appends one event type, keeping only the last kHistoryLength. Never allocates.
    void record(uint64_t eventType);
    bool holdsDrag() const;
    // After a show attempt: the history empty, both hints and the start unset.
    void clear();

    std::vector<uint64_t> recentEventTypes; // oldest first
    std::optional<bool> selectedTextHint;   // the focused element offered "AXSelectedText"
    std::optional<bool> textRoleHint;       // the element under the pointer had a text role
    std::optional<EventTime> startedAt;     // the first drag, or the key that selected
};

// Whether `event`, already recorded in `state`, ends a selection gesture: a release after three
// drags over text, Command-A without Shift or Control, or an arrow key with Command and Shift.
bool isSelectionGesture(const GlobalEvent& event, const SelectionGestureState& state);
