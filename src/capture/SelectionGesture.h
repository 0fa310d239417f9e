#pragma once

#include "capture/GestureHints.h"
#include "platform/GlobalEvent.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What the global event monitor remembers between events: the types of the events it recorded
// last, the hints of the current drag and when the gesture began. The global shortcut reads the
// hints as the last gesture left them. GUI thread only.
class SelectionGestureState {
public:
    static constexpr std::size_t kHistoryLength = 6;

    SelectionGestureState();

    // Appends one event type, keeping only the last kHistoryLength. Never allocates.
    void record(uint64_t eventType);
    bool holdsDrag() const;
    // Whether a drag of this type would begin a new drag: none since the last mouse-up. A mouse-up
    // ends a drag whatever the history holds, so a drag that showed nothing leaves no stale hints.
    bool beginsDrag(uint64_t eventType) const;
    // After a show attempt: the history empty, the hints and the start unset.
    void clear();

    std::vector<uint64_t> recentEventTypes; // oldest first
    std::shared_ptr<GestureHints> hints;    // none until a drag asked for them
    std::optional<EventTime> startedAt;     // the press that began the drag, or the key that selected
    std::optional<EventTime> pressedAt;     // the left button's press, while the button is down

private:
    bool m_dragging = false; // a drag was recorded since the last mouse-up
};

// Whether `event`, already recorded in `state`, ends a selection gesture: a release after three
// drags (judged against the drag's hints by isDragOverText where the hints are), Command-A without
// Shift or Control, or an arrow key with Command and Shift.
bool isSelectionGesture(const GlobalEvent& event, const SelectionGestureState& state);
