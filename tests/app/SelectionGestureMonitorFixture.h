#pragma once

#include "actions/CustomEditActionVisibilityModel.h"
#include "app/SelectionGestureMonitor.h"
#include "capture/SelectionGesture.h"
#include "fakes/FakeCompositor.h"
#include "fakes/FakeGlobalInputMonitor.h"
#include "fakes/FakePopBarMaker.h"
#include "fakes/FakeScreenInfo.h"
#include "fakes/FakeSelectionServices.h"
#include "platform/Installed.h"
#include "shared/PauseModel.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"
#include "windows/HostingWindow.h"
#include "windows/PopBarWindowHidden.h"
#include "windows/WindowController.h"
#include "windows/WindowManager.h"

#include <QCoreApplication>
#include <QThreadPool>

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

// The monitor with every collaborator of its own: fake input, screens, selection and bar.
class SelectionGestureMonitorFixture {
public:
    SelectionGestureMonitorFixture()
    {
        Installed<PopBarMaker>::set(bars);
        monitor.installGlobalEventMonitor();
    }
    ~SelectionGestureMonitorFixture()
    {
        windows.closePanel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void send(uint64_t type, uint16_t keyCode = KeyCode::None, uint64_t flags = 0) const
    {
        input.send({type, keyCode, flags});
    }
    void dragSelect() const
    {
        for (int i = 0; i < 3; ++i)
            send(EventType::LeftMouseDragged);
        send(EventType::LeftMouseUp);
    }
    // Runs the queued show work items, the captures they started and what the captures hand back.
    static void runPendingShows()
    {
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    FakeScreenInfo screens;
    FakeCompositor compositor;
    PopBarWindowHidden popBarWindowHidden{settings};
    RecordingWindowManager windows{settings, screens, compositor, popBarWindowHidden};
    FakeSelectionServices selection{settings};
    FakeGlobalInputMonitor input;
    PauseModel pause;
    CustomEditActionVisibilityModel customEditVisibility;
    SelectionGestureState gesture;
    FakePopBarMaker bars;
    SelectionGestureMonitor monitor{{input, pause, popBarWindowHidden, windows, selection.accessibility, screens,
                                     customEditVisibility, gesture}};
};
