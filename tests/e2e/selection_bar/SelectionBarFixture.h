#pragma once

// The program's selection road on the real X11 layer, made once per suite, with helpers to watch it.
#include "app/QuillmothAIServices.h"
#include "fakes/FakePlatform.h"
#include "fakes/FakeWebPage.h"
#include "platform/Clock.h"
#include "platform/WindowFrame.h"
#include "platform/qt/QtScreenInfo.h"
#include "platform/x11/AtSpiClient.h"
#include "platform/x11/X11AccessibilityBackend.h"
#include "platform/x11/X11AppIdentity.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11GlobalInputMonitor.h"
#include "platform/x11/X11HotKeyBackend.h"
#include "platform/x11/X11InputShape.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/X11SelectionReader.h"
#include "popbar/PopBarView.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"
#include "x11/target/X11TestPrograms.h"

#include <QCursor>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// The program's services as start-up builds them, made once for the whole suite: the monitor is
// never removed, as in the program. Selection, input, hot keys, screens and windows are the real X11
// ones; what the bar's actions would reach is fake: clicking them is not tested here.
struct SelectionRoad {
    QuillmothAIServices& make(SettingsStore& settings)
    {
        services = std::make_unique<QuillmothAIServices>(
            PlatformServices{
                .clock = Clock::system(),
                .screens = screens,
                .compositor = compositor,
                .inputShape = inputShape,
                .analytics = fakes.analytics,
                .notifications = fakes.notifications,
                .webPageWindows = fakes.webPageWindows,
                .makeWebPage = [] { return std::make_unique<FakeWebPage>(); },
                .accessibility = accessibilityBackend,
                .keys = keys,
                .clipboard = clipboard,
                .appIdentity = appIdentity,
                .selectionReader = selectionReader,
                .globalInput = input,
                .hotKeys = hotKeys,
                .urlOpener = fakes.opener,
                .sharePicker = fakes.sharePicker,
                .notes = fakes.notes,
                .loginItems = fakes.loginItems,
                .runningApplications = fakes.runningApplications,
                .appRegistry = fakes.appRegistry,
                .languages = fakes.languages,
                .location = fakes.location,
            },
            settings);
        screens.followPointer(&input);
        return *services;
    }

    FakePlatform fakes;
    QtScreenInfo screens;
    X11Compositor compositor;
    X11InputShape inputShape;
    AtSpiClient atSpi;
    X11AccessibilityBackend accessibilityBackend{atSpi};
    X11KeySynthesizer keys;
    X11Clipboard clipboard;
    X11AppIdentity appIdentity{atSpi};
    X11SelectionReader selectionReader{atSpi, clipboard};
    X11GlobalInputMonitor input;
    X11HotKeyBackend hotKeys;
    std::unique_ptr<QuillmothAIServices> services;
};

class SelectionBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One road for every suite of the program: a second one would show a second bar.
        if (road)
            return;
        // The settings live in a folder of this suite's own.
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        road = new SelectionRoad;
        settings = new SettingsStore(SettingsStore::userFile());
        services = &road->make(*settings);
        services->selectionGestureMonitor.installGlobalEventMonitor();
        ASSERT_TRUE(QTest::qWaitFor([] { return road->input.isRecording(); }, 5000));
    }

    void SetUp() override
    {
        xdotool({"mousemove", "1900", "1060"});
        services->windowManager.closePanel();
        services->gesture.clear();
    }
    void TearDown() override { services->windowManager.closePanel(); }

    // The bar on screen, and the selection it was made for.
    static PopBarView* shownBar()
    {
        const auto controller = services->windowManager.windowCtr();
        return controller ? qobject_cast<PopBarView*>(controller->window()->contentView()) : nullptr;
    }
    static QString barText() { return shownBar()->model().ctx().Text; }
    static bool waitForBar()
    {
        return QTest::qWaitFor([] { return shownBar() != nullptr; }, 15000);
    }

    static QRect barGeometry() { return windowFrame(*services->windowManager.windowCtr()->window()->windowHandle()); }

    static void screenshot(const QString& name)
    {
        QProcess::execute(QStringLiteral("import"),
                          {"-window", "root", QDir::temp().filePath(QStringLiteral("quillmoth-e2e-%1.png").arg(name))});
    }

    // Lets the road handle what xdotool just pressed: the events reach the monitor, the shows run and
    // their captures end.
    static void finishCaptures()
    {
        QTest::qWait(400);
        services->capture.waitForCaptures();
        QCoreApplication::processEvents();
    }

    static inline SettingsStore* settings = nullptr;
    static inline SelectionRoad* road = nullptr;
    static inline QuillmothAIServices* services = nullptr;
};
