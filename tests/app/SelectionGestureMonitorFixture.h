#pragma once

#include "actions/CustomEditActionVisibilityModel.h"
#include "app/GlobalShortcut.h"
#include "app/PopBarForSelection.h"
#include "app/SelectionGestureMonitor.h"
#include "capture/SelectionGesture.h"
#include "fakes/FakeGlobalInputMonitor.h"
#include "fakes/FakePopBarMaker.h"
#include "fakes/FakeSelectionServices.h"
#include "shared/PauseModel.h"
#include "support/WindowStack.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"

#include <QCoreApplication>

// A window manager that keeps the modes it was asked to hide with.
class RecordingWindowManager final : public WindowManager {
public:
    using WindowManager::WindowManager;
    bool hidePopBar(HideMode mode) override
    {
        hides.push_back(mode);
        return WindowManager::hidePopBar(mode);
    }
    std::vector<HideMode> hides;
};

// The selection gesture and the global shortcut with every collaborator of their own: fake input,
// hot keys, screens, selection and bar, both taking the one road from the selection to the bar.
class SelectionGestureMonitorFixture : public WindowStack<FakeScreenInfo, FakeCompositor, RecordingWindowManager> {
public:
    SelectionGestureMonitorFixture()
        : WindowStack([this] { popBar.showForShortcut(gesture.hints); }, [this] { shortcut.registerHotkey(); })
    {
        monitor.installGlobalEventMonitor();
    }

    void send(uint64_t type, uint16_t keyCode = KeyCode::None, uint64_t flags = 0, EventTime time = 0) const
    {
        input.send({type, keyCode, flags, time});
    }
    void dragSelect() const
    {
        for (int i = 0; i < 3; ++i)
            send(EventType::LeftMouseDragged);
        send(EventType::LeftMouseUp);
    }
    // The hints the current drag asked for, once the capture thread has taken them.
    GestureHints hints()
    {
        selection.capture.waitForCaptures();
        return gesture.hints ? *gesture.hints : GestureHints{};
    }
    // Runs the queued show work items, the captures they started and what the captures hand back.
    void runPendingShows()
    {
        QCoreApplication::processEvents();
        selection.capture.waitForCaptures();
        QCoreApplication::processEvents();
    }

    RecordingWindowManager& windows = manager;
    GlobalShortcut shortcut{settings, hotKeys, [this] { manager.onHotkeyDown(); }};
    FakeSelectionServices selection{settings};
    FakeGlobalInputMonitor input;
    PauseModel pause;
    CustomEditActionVisibilityModel customEditVisibility;
    SelectionGestureState gesture;
    FakePopBarMaker bars;
    PopBarForSelection popBar{selection.capture, bars, manager};
    SelectionGestureMonitor monitor{
        {input, pause, popBarWindowHidden, windows, screens, customEditVisibility, gesture, popBar, shortcut}};
};
