/*
 * Turns the global input stream into bar actions. Each event first updates the shared gesture
 * state: the press time, the drag hints and the history. It then hides the bar for moves, scrolls
 * and clicks while a window is open, or schedules a show when a selection gesture ends. A show is
 * posted as a cancellable work item, so a later event cancels any show not yet run, and only the
 * last gesture's show goes ahead. The bar's completion clears the gesture state, so the next
 * gesture is recorded from scratch.
 */
#include "app/SelectionGestureMonitor.h"

#include "actions/CustomEditActionVisibilityModel.h"
#include "app/GlobalShortcut.h"
#include "app/PopBarForSelection.h"
#include "base/MainQueue.h"
#include "capture/SelectionGesture.h"
#include "platform/GlobalInputMonitor.h"
#include "platform/ScreenInfo.h"
#include "shared/PauseModel.h"
#include "windows/PopBarWindowHidden.h"
#include "windows/WindowManager.h"

// Ties the literal mask in the header to the named event bits, so a change to either one alone
// fails to compile.
static_assert(SelectionGestureMonitor::kEventMask
              == (EventType::maskBit(EventType::LeftMouseUp) | EventType::maskBit(EventType::MouseMoved)
                  | EventType::maskBit(EventType::LeftMouseDragged) | EventType::maskBit(EventType::KeyDown)
                  | EventType::maskBit(EventType::ScrollWheel)));

namespace {
// Passed to the bar as the shortest selection it will show; shorter captures show nothing.
constexpr int kShortestSelection = 4;
} // namespace

SelectionGestureMonitor::SelectionGestureMonitor(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
}

SelectionGestureMonitor::~SelectionGestureMonitor() = default;

void SelectionGestureMonitor::installGlobalEventMonitor()
{
    // Drops the handle to any show still pending, so the new monitor starts with nothing to
    // cancel.
    m_pendingShowWorkItem.reset();
    // The press too, for when a drag began: a selection made before it is not the drag's.
    m_services.input.install(kEventMask | EventType::maskBit(EventType::LeftMouseDown),
                             [this](const GlobalEvent& event) { handleGlobalEvent(event); });
}

void SelectionGestureMonitor::handleGlobalEvent(const GlobalEvent& event)
{
    // The global shortcut's own keys are no part of any gesture.
    if (m_services.shortcut.isHotkeyEvent(event))
        return;
    // Paused or not: a capture must not synthesise keys into what the user is typing.
    if (event.type == EventType::KeyDown)
        m_services.popBar.abandonCaptures();
    SelectionGestureState& gesture = m_services.gesture;
    // The press is no event of the history; paused or not, a drag that goes on began with it.
    if (event.type == EventType::LeftMouseDown) {
        gesture.pressedAt = event.time;
        return;
    }
    if (event.type == EventType::LeftMouseUp)
        gesture.pressedAt.reset();
    if (m_services.pause.pause())
        return;

    if (event.type != EventType::MouseMoved) {
        // A drag's first event gets fresh hints, shared with the bar's capture. It takes its start
        // time from the press when one was recorded, and otherwise from the drag event itself.
        if (gesture.beginsDrag(event.type)) {
            gesture.hints = std::make_shared<GestureHints>();
            m_services.popBar.takeHints(gesture.hints);
            gesture.startedAt = gesture.pressedAt.value_or(event.time);
        }
        gesture.record(event.type);
    }

    const bool showOnSelection = m_services.popBarWindowHidden.showOnSelection();
    if (event.type == EventType::MouseMoved) {
        if (showOnSelection)
            m_services.windows.hidePopBar(HideMode::expanded);
        return;
    }
    if (event.type == EventType::ScrollWheel) {
        m_services.windows.hidePopBar(HideMode::original);
        return;
    }
    if (event.type == EventType::LeftMouseUp && m_services.windows.windowCtr()) {
        m_services.windows.hidePopBar(HideMode::original);
        return;
    }
    if (!showOnSelection) {
        m_services.customEditVisibility.lastMousePosition = m_services.screens.mouseLocation();
        return;
    }

    // Any event that reaches here supersedes a show posted for an earlier event, whether or not
    // this event is itself a selection gesture.
    if (m_pendingShowWorkItem)
        m_pendingShowWorkItem->cancel();
    if (!isSelectionGesture(event))
        return;
    // A keyboard selection has no press, so its start is this key event.
    if (event.type == EventType::KeyDown)
        gesture.startedAt = event.time;
    m_services.customEditVisibility.lastMousePosition = m_services.screens.mouseLocation();
    const bool dragSelection = event.type == EventType::LeftMouseUp;
    // Posted rather than run here, so that a following event can still cancel it before it runs.
    m_pendingShowWorkItem = CancellableWorkItem::post([this, dragSelection] { showPopBarForSelection(dragSelection); });
}

bool SelectionGestureMonitor::isSelectionGesture(const GlobalEvent& event) const
{
    return ::isSelectionGesture(event, m_services.gesture);
}

void SelectionGestureMonitor::showPopBarForSelection(bool dragSelection)
{
    SelectionGestureState& gesture = m_services.gesture;
    // The completion clears the gesture, so the next gesture starts without this one's history or
    // hints.
    m_services.popBar.show(gesture.hints, dragSelection, gesture.startedAt, kShortestSelection,
                           [&gesture] { gesture.clear(); });
}
