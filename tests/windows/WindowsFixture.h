#pragma once

#include "support/QtPrinters.h"
#include "support/WindowStack.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"

#include <QWidget>

#include <gtest/gtest.h>

// A window manager on a fake 1440 by 900 screen whose visible frame is (0, 0, 1440, 875).
class WindowsFixture : public ::testing::Test, public WindowStack<> {
protected:
    static QWidget* viewOfSize(int width, int height)
    {
        auto* view = new QWidget;
        view->setFixedSize(width, height);
        return view;
    }

    // Shows a 300 by 40 bar with its lower-left corner at (x, y).
    std::shared_ptr<WindowController> showBarAt(qreal x, qreal y, WindowType type = WindowType::Transparent)
    {
        screens.mouse = {x + 150, y - 18};
        manager.showInPanel(viewOfSize(300, 40), type, false);
        return manager.windowCtr();
    }
};
