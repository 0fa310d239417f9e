/*
 * Recognises the gestures that end a selection: a left-button release after a drag, or a selection
 * key chord. SelectionGestureState keeps a short history of event types: record() appends each
 * type and drops the oldest past kHistoryLength, beginsDrag() tells a fresh drag from one already
 * under way, and clear() resets the history, the hints and the start time.
 */
#include "capture/SelectionGesture.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::array<uint16_t, 4> selectionArrowKeyCodes = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::DownArrow,
                                                            KeyCode::UpArrow};
constexpr std::ptrdiff_t kDragsBeforeRelease = 3;
constexpr std::ptrdiff_t kReleaseWindow = 4;

bool has(uint64_t flags, uint64_t flag)
{
    return (flags & flag) != 0;
}

bool endsDragSelection(const SelectionGestureState& state)
{
    const auto& types = state.recentEventTypes;
    const auto window = std::min<std::ptrdiff_t>(kReleaseWindow, static_cast<std::ptrdiff_t>(types.size()));
    // Exactly three drags among the last four recorded types: [down, drag, drag, drag] counts 3
    // and passes, while [drag, drag, drag, drag] counts 4 and fails.
    return std::count(types.end() - window, types.end(), EventType::LeftMouseDragged) == kDragsBeforeRelease;
}

bool isSelectionChord(const GlobalEvent& event)
{
    const uint64_t flags = event.modifierFlags;
    // Command-A counts only without Shift or Control; other modifiers are not checked.
    if (event.keyCode == KeyCode::A)
        return has(flags, ModifierFlag::Command) && !has(flags, ModifierFlag::Shift)
            && !has(flags, ModifierFlag::Control);
    const bool arrow = std::find(selectionArrowKeyCodes.begin(), selectionArrowKeyCodes.end(), event.keyCode)
        != selectionArrowKeyCodes.end();
    return arrow && has(flags, ModifierFlag::Shift) && has(flags, ModifierFlag::Command);
}
} // namespace

SelectionGestureState::SelectionGestureState()
{
    recentEventTypes.reserve(kHistoryLength + 1);
}

void SelectionGestureState::record(uint64_t eventType)
{
    if (eventType == EventType::LeftMouseDragged)
        m_dragging = true;
    else if (eventType == EventType::LeftMouseUp)
        m_dragging = false;
    recentEventTypes.push_back(eventType);
    // At most kHistoryLength types are kept; the reserve in the constructor covers the one extra
    // before the erase.
    if (recentEventTypes.size() > kHistoryLength)
        recentEventTypes.erase(recentEventTypes.begin());
}

bool SelectionGestureState::holdsDrag() const
{
    return std::find(recentEventTypes.begin(), recentEventTypes.end(), EventType::LeftMouseDragged)
        != recentEventTypes.end();
}

bool SelectionGestureState::beginsDrag(uint64_t eventType) const
{
    // A drag begins when none is under way, or when the drag marked as under way has already left
    // the history.
    return eventType == EventType::LeftMouseDragged && (!m_dragging || !holdsDrag());
}

void SelectionGestureState::clear()
{
    recentEventTypes.clear();
    hints.reset();
    startedAt.reset();
    m_dragging = false;
}

bool isSelectionGesture(const GlobalEvent& event, const SelectionGestureState& state)
{
    switch (event.type) {
    case EventType::LeftMouseUp:
        return endsDragSelection(state);
    case EventType::KeyDown:
        return isSelectionChord(event);
    default:
        return false;
    }
}
