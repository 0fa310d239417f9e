#pragma once

#include "fakes/FakeCompositor.h"
#include "fakes/FakeScreenInfo.h"
#include "shared/SettingsStore.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"
#include "windows/HostingWindow.h"
#include "windows/PopBarWindowHidden.h"
#include "windows/WindowController.h"
#include "windows/WindowManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

// A window manager on a fake 1440 by 900 screen whose visible frame is (0, 0, 1440, 875).
class WindowsFixture : public ::testing::Test {
protected:
    ~WindowsFixture() override
    {
        manager.closePanel();
        flushDeletes();
    }

    static QWidget* viewOfSize(int width, int height)
    {
        auto* view = new QWidget;
        view->setFixedSize(width, height);
        return view;
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Shows a 300 by 40 bar with its lower-left corner at (x, y).
    std::shared_ptr<WindowController> showBarAt(qreal x, qreal y, WindowType type = WindowType::Transparent)
    {
        screens.mouse = {x + 150, y - 18};
        manager.showInPanel(viewOfSize(300, 40), type, false);
        return manager.windowCtr();
    }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    FakeScreenInfo screens;
    FakeCompositor compositor;
    PopBarWindowHidden popBarWindowHidden{settings};
    WindowManager manager{settings, screens, compositor, popBarWindowHidden};
};
