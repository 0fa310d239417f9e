#pragma once

#include "fakes/FakeCompositor.h"
#include "fakes/FakeHotKeyBackend.h"
#include "fakes/FakeInputShape.h"
#include "fakes/FakeScreenInfo.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"
#include "windows/PopBarWindowHidden.h"
#include "windows/WindowManager.h"

#include <QCoreApplication>
#include <QEvent>

#include <functional>

// A window manager with its own settings file, screens, compositor and input shape, and the hot keys
// a global shortcut may be registered with: what the window, bar, pop-up and start-up tests stand on.
// By default the screens are a fake 1440 by 900 screen whose visible frame is (0, 0, 1440, 875);
// `Manager` may be a test's own window manager. The shown panel is closed, and its deletion done,
// when the stack goes.
template <typename Screens = FakeScreenInfo, typename Compositor = FakeCompositor, typename Manager = WindowManager,
          typename Shape = FakeInputShape>
class WindowStack {
public:
    // `showPopBarForSelection` is what the global shortcut shows, and `registerHotkey` registers it.
    explicit WindowStack(std::function<void()> showPopBarForSelection = {}, std::function<void()> registerHotkey = {})
        : manager(settings, screens, compositor, inputShape, popBarWindowHidden, std::move(registerHotkey),
                  std::move(showPopBarForSelection))
    {
    }
    ~WindowStack() { closePanelNow(); }
    WindowStack(const WindowStack&) = delete;
    WindowStack& operator=(const WindowStack&) = delete;

    // Closes the shown panel and deletes what it held at once, not on a later turn.
    void closePanelNow()
    {
        manager.closePanel();
        flushDeletes();
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    Screens screens;
    Compositor compositor;
    Shape inputShape;
    FakeHotKeyBackend hotKeys;
    PopBarWindowHidden popBarWindowHidden{settings};
    Manager manager;
};
