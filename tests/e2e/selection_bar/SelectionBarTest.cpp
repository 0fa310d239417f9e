// Selecting text in real X programs shows the bar by the pointer; the global shortcut shows it too.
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

namespace {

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
        return *services;
    }

    FakePlatform fakes;
    QtScreenInfo screens;
    X11Compositor compositor;
    AtSpiClient atSpi;
    X11AccessibilityBackend accessibilityBackend{atSpi};
    X11KeySynthesizer keys;
    X11Clipboard clipboard;
    X11AppIdentity appIdentity;
    X11SelectionReader selectionReader{atSpi, clipboard};
    X11GlobalInputMonitor input;
    X11HotKeyBackend hotKeys;
    std::unique_ptr<QuillmothAIServices> services;
};

class SelectionBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The shared settings live in a folder of this suite's own.
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        road = new SelectionRoad;
        services = &road->make(SettingsStore::shared());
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

    static SelectionRoad* road;
    static QuillmothAIServices* services;
};

SelectionRoad* SelectionBarTest::road = nullptr;
QuillmothAIServices* SelectionBarTest::services = nullptr;

TEST_F(SelectionBarTest, DragSelectInTheTargetShowsTheBarByThePointerAndLeavesTheFocus)
{
    TargetProgram target;
    target.setText(QStringLiteral("The quick brown fox jumps over the lazy dog"));
    target.focus(QStringLiteral("editor"));
    const QPoint end = target.point(19);
    dragSelect(target.point(4), end);
    ASSERT_EQ(target.selectedText(), QStringLiteral("quick brown fox"));

    ASSERT_TRUE(waitForBar());
    EXPECT_EQ(barText(), QStringLiteral("quick brown fox"));
    QTest::qWait(300); // let it draw for the screenshot
    screenshot(QStringLiteral("target"));

    // Centred above the pointer, its lower edge 18 points over it.
    const QRect frame = barGeometry();
    EXPECT_LE(std::abs(frame.center().x() - end.x()), 1) << frame.x() << " " << frame.width() << " " << end.x();
    EXPECT_EQ(frame.bottom() + 1, end.y() - 18);
    EXPECT_EQ(xdotool({"getactivewindow"}).toULongLong(), target.window()) << "the bar takes no focus";
    EXPECT_EQ(target.selectedText(), QStringLiteral("quick brown fox"));

    // Moving the pointer well away hides it.
    xdotool({"mousemove", "1900", "100"});
    EXPECT_TRUE(QTest::qWaitFor([] { return !services->windowManager.windowCtr(); }, 5000));
}

TEST_F(SelectionBarTest, AClickShowsNothing)
{
    TargetProgram target;
    target.setText(QStringLiteral("Nothing selected here"));
    const QPoint inside = target.point(5);
    xdotool({"mousemove", QString::number(inside.x()), QString::number(inside.y()), "click", "1"});
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            const auto& types = services->gesture.recentEventTypes;
            return !types.empty() && types.back() == EventType::LeftMouseUp;
        },
        5000));
    QCoreApplication::processEvents();
    services->capture.waitForCaptures();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownBar(), nullptr);
    EXPECT_EQ(services->windowManager.windowCtr(), nullptr);
}

TEST_F(SelectionBarTest, DragSelectInXtermShowsTheBarWithItsText)
{
    const QString line = QStringLiteral("ls -l /usr/share/doc | head");
    XtermProgram xterm(line);
    dragSelect(xterm.cell(0), xterm.cell(int(line.size())));
    ASSERT_TRUE(waitForBar());
    EXPECT_EQ(barText(), line);
    EXPECT_EQ(shownBar()->model().ctx().BundleID, QStringLiteral("debian-xterm"));
    QTest::qWait(300);
    screenshot(QStringLiteral("xterm"));
    EXPECT_TRUE(xterm.isRunning());
}

TEST_F(SelectionBarTest, TheGlobalShortcutShowsTheBarForTheCurrentSelection)
{
    // The window manager of the test server holds Alt+Space itself: use Ctrl+Alt+J.
    services->settings.set(Keys::showPopupShortcut, Shortcut{38, ModifierFlag::Command | ModifierFlag::Option, {}, {}});
    services->windowManager.registerHotkey();
    ASSERT_NE(services->windowManager.hotkey(), nullptr);

    TargetProgram target;
    target.setText(QStringLiteral("A selection made with the keyboard"));
    target.focus(QStringLiteral("editor"));
    xdotool({"key", "shift+End"}); // a selection no gesture announces
    ASSERT_EQ(target.selectedText(), QStringLiteral("A selection made with the keyboard"));
    EXPECT_EQ(services->windowManager.windowCtr(), nullptr);

    xdotool({"mousemove", "900", "500", "key", "ctrl+alt+j"});
    ASSERT_TRUE(waitForBar());
    EXPECT_EQ(barText(), QStringLiteral("A selection made with the keyboard"));
    const QRect frame = barGeometry();
    EXPECT_LE(std::abs(frame.center().x() - 900), 1);
    EXPECT_EQ(frame.bottom() + 1, 500 - 18);
}

TEST_F(SelectionBarTest, NeitherACtrlAGestureNorTheShortcutInterruptsATerminal)
{
    SettingsStore::shared().set(Keys::showPopupShortcut, Shortcut::ctrlAltSpace());
    services->windowManager.registerHotkey();
    ASSERT_NE(services->windowManager.hotkey(), nullptr) << "the default shortcut is free on openbox";

    // xterm is in the table of terminals; the same xterm under another class is in none.
    for (const QString& windowClass : {QStringLiteral("XTerm"), QStringLiteral("SomethingElse")}) {
        SCOPED_TRACE(windowClass.toStdString());
        const QString line = QStringLiteral("make -j8 all # running");
        XtermProgram xterm(line, windowClass);

        // Nothing selected: Ctrl+A moves a shell to the line start, and selects nothing.
        emptyPrimary();
        xdotool({"key", "ctrl+a"});
        finishCaptures();
        xdotool({"key", "ctrl+alt+space"});
        finishCaptures();
        EXPECT_EQ(shownBar(), nullptr);

        // An older selection of its own: the shortcut shows it, a Ctrl+A gesture does not.
        dragSelect(xterm.cell(0), xterm.cell(4));
        ASSERT_TRUE(waitForBar());
        EXPECT_EQ(barText(), QStringLiteral("make"));
        services->windowManager.closePanel();
        QTest::qWait(3500);
        xdotool({"key", "ctrl+a"});
        finishCaptures();
        EXPECT_EQ(shownBar(), nullptr);
        xdotool({"mousemove", "900", "500", "key", "ctrl+alt+space"});
        ASSERT_TRUE(waitForBar());
        EXPECT_EQ(barText(), QStringLiteral("make"));

        QTest::qWait(300); // an interrupt would end sleep, and xterm with it
        EXPECT_TRUE(xterm.isRunning()) << "sleep 600 is still running";
        services->windowManager.closePanel();
    }
}

TEST_F(SelectionBarTest, TypingRightAfterCtrlAIsNeverMixedWithACopy)
{
    TargetProgram target;
    target.command(QStringLiteral("no-primary")); // the capture has to copy
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog, twice.");
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        target.setText(QStringLiteral("Text to be replaced by typing"));
        target.focus(QStringLiteral("editor"));
        // Typing starts within 90 ms, while the capture started by Ctrl+A is under way.
        const QString pause = QString::number(0.01 * (round % 10), 'f', 2);
        // Our event loop runs meanwhile, as the program's does.
        QProcess typing;
        typing.start(QStringLiteral("xdotool"), {"key", "ctrl+a", "sleep", pause, "type", "--delay", "40", sentence});
        ASSERT_TRUE(QTest::qWaitFor([&] { return typing.state() == QProcess::NotRunning; }, 15000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return target.text() == sentence; }, 5000));
        EXPECT_EQ(target.text().toStdString(), sentence.toStdString()) << "every character, in order";
        finishCaptures();
        services->windowManager.closePanel();
    }
}

} // namespace
