#pragma once

#include "platform/GlobalEvent.h"

#include <QObject>

#include <memory>

class CancellableWorkItem;
class CustomEditActionVisibilityModel;
class GlobalInputMonitor;
class GlobalShortcut;
class PauseModel;
class PopBarForSelection;
class PopBarWindowHidden;
class ScreenInfo;
class SelectionGestureState;
class WindowManager;

// The application delegate's watch over global input: it hides the bar when the pointer leaves it
// or the user scrolls, and shows the bar for the selection when a selection gesture ends. GUI thread.
class SelectionGestureMonitor : public QObject {
public:
    struct Services {
        GlobalInputMonitor& input;
        PauseModel& pause;
        PopBarWindowHidden& popBarWindowHidden;
        WindowManager& windows;
        const ScreenInfo& screens;
        CustomEditActionVisibilityModel& customEditVisibility;
        SelectionGestureState& gesture;
        PopBarForSelection& popBar;
        const GlobalShortcut& shortcut;
    };

    explicit SelectionGestureMonitor(Services services, QObject* parent = nullptr);
    ~SelectionGestureMonitor() override;

    // Left mouse up, mouse moved, left mouse dragged, key down and scroll wheel.
    static constexpr uint64_t kEventMask = 0x400464;

    // Starts watching; never stopped. Installing again starts afresh without doubling any event.
    void installGlobalEventMonitor();
    void handleGlobalEvent(const GlobalEvent& event);
    bool isSelectionGesture(const GlobalEvent& event) const;
    // Captures the selection and shows the bar for a text of at least 4 characters; then the gesture
    // starts afresh. A drag-select shows nothing where its hints say it did not go over text.
    void showPopBarForSelection(bool dragSelection);

private:
    Services m_services;
    std::shared_ptr<CancellableWorkItem> m_pendingShowWorkItem;
};
