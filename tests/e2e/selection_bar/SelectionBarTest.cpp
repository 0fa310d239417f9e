// Selecting text in real X programs shows the bar by the pointer; the global shortcut shows it too.
#include "actions/ActionPreferences.h"
#include "actions/PluginManager.h"
#include "app/SelectionGestureMonitor.h"
#include "capture/Accessibility.h"
#include "capture/SelectionCapture.h"
#include "capture/SelectionGesture.h"
#include "fakes/FakeActionBehaviours.h"
#include "fakes/FakePreferredLanguages.h"
#include "platform/Installed.h"
#include "platform/qt/QtScreenInfo.h"
#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11GlobalInputMonitor.h"
#include "platform/x11/X11HotKeyBackend.h"
#include "popbar/PopBarView.h"
#include "popbar/SelectionPopBarMaker.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"
#include "windows/WindowManager.h"
#include "x11/target/X11SelectionServices.h"
#include "x11/target/X11TestPrograms.h"

#include <QCursor>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

// The real bar, keeping the contexts it was made for.
class RecordingPopBarMaker final : public PopBarMaker {
public:
    explicit RecordingPopBarMaker(PopBarMaker& real) : m_real(real) {}
    QWidget* makePopBar(const SelectedTextContext& context) override
    {
        contexts.push_back(context);
        return m_real.makePopBar(context);
    }
    std::vector<SelectedTextContext> contexts;

private:
    PopBarMaker& m_real;
};

// Everything start-up wires for the selection road, made once for the whole suite: the monitor is
// never removed, as in the program. The bar's actions run fakes: clicking them is not tested here.
struct SelectionRoad {
    SelectionRoad()
    {
        Installed<ScreenInfo>::set(screens);
        Installed<Compositor>::set(compositor);
        Installed<GlobalInputMonitor>::set(input);
        Installed<HotKeyBackend>::set(hotKeys);
        Installed<PopBarMaker>::set(bars);
        Accessibility::setShared(&selection.accessibility);
        SelectionCapture::setShared(&selection.capture);
    }

    QtScreenInfo screens;
    X11Compositor compositor;
    X11SelectionServices selection{SettingsStore::shared()};
    FakePreferredLanguages languages;
    ActionPreferences preferences{SettingsStore::shared(), languages};
    FakeActionBehaviours behaviours;
    PluginManager plugins{preferences, SettingsStore::shared(), behaviours};
    SelectionPopBarMaker realBars{plugins, behaviours};
    RecordingPopBarMaker bars{realBars};
    X11GlobalInputMonitor input;
    X11HotKeyBackend hotKeys;
};

class SelectionBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The shared settings live in a folder of this suite's own.
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        road = new SelectionRoad;
        SelectionGestureMonitor::shared().installGlobalEventMonitor();
    }

    void SetUp() override
    {
        xdotool({"mousemove", "1900", "1060"});
        WindowManager::shared().closePanel();
        SelectionGestureState::shared().clear();
        road->bars.contexts.clear();
    }
    void TearDown() override { WindowManager::shared().closePanel(); }

    static bool waitForBars(std::size_t count)
    {
        return QTest::qWaitFor([count] { return road->bars.contexts.size() >= count && WindowManager::shared().windowCtr(); },
                               15000);
    }

    static QRect barGeometry() { return WindowManager::shared().windowCtr()->window()->frameGeometry(); }

    static void screenshot(const QString& name)
    {
        QProcess::execute(QStringLiteral("import"), {"-window", "root", QStringLiteral("/tmp/quillmoth-e2e-%1.png").arg(name)});
    }

    static SelectionRoad* road;
};

SelectionRoad* SelectionBarTest::road = nullptr;

TEST_F(SelectionBarTest, DragSelectInTheTargetShowsTheBarByThePointerAndLeavesTheFocus)
{
    TargetProgram target;
    target.setText(QStringLiteral("The quick brown fox jumps over the lazy dog"));
    target.focus(QStringLiteral("editor"));
    const QPoint end = target.point(19);
    dragSelect(target.point(4), end);
    ASSERT_EQ(target.selectedText(), QStringLiteral("quick brown fox"));

    ASSERT_TRUE(waitForBars(1));
    EXPECT_EQ(road->bars.contexts[0].Text, QStringLiteral("quick brown fox"));
    auto* bar = qobject_cast<PopBarView*>(WindowManager::shared().windowCtr()->window()->contentView());
    ASSERT_NE(bar, nullptr);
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
    EXPECT_TRUE(QTest::qWaitFor([] { return !WindowManager::shared().windowCtr(); }, 5000));
}

TEST_F(SelectionBarTest, AClickShowsNothing)
{
    TargetProgram target;
    target.setText(QStringLiteral("Nothing selected here"));
    const QPoint inside = target.point(5);
    xdotool({"mousemove", QString::number(inside.x()), QString::number(inside.y()), "click", "1"});
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            const auto& types = SelectionGestureState::shared().recentEventTypes;
            return !types.empty() && types.back() == EventType::LeftMouseUp;
        },
        5000));
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(road->bars.contexts.empty());
    EXPECT_EQ(WindowManager::shared().windowCtr(), nullptr);
}

TEST_F(SelectionBarTest, DragSelectInXtermShowsTheBarWithItsText)
{
    const QString line = QStringLiteral("ls -l /usr/share/doc | head");
    XtermProgram xterm(line);
    dragSelect(xterm.cell(0), xterm.cell(int(line.size())));
    ASSERT_TRUE(waitForBars(1));
    EXPECT_EQ(road->bars.contexts[0].Text, line);
    EXPECT_EQ(road->bars.contexts[0].BundleID, QStringLiteral("debian-xterm"));
    QTest::qWait(300);
    screenshot(QStringLiteral("xterm"));
    EXPECT_TRUE(xterm.isRunning());
}

TEST_F(SelectionBarTest, TheGlobalShortcutShowsTheBarForTheCurrentSelection)
{
    // The window manager of the test server holds Alt+Space itself: use Ctrl+Alt+J.
    SettingsStore::shared().set(Keys::showPopupShortcut,
                                Shortcut{38, ModifierFlag::Command | ModifierFlag::Option, {}, {}});
    WindowManager::shared().registerHotkey();
    ASSERT_NE(WindowManager::shared().hotkey(), nullptr);

    TargetProgram target;
    target.setText(QStringLiteral("A selection made with the keyboard"));
    target.focus(QStringLiteral("editor"));
    xdotool({"key", "shift+End"}); // a selection no gesture announces
    ASSERT_EQ(target.selectedText(), QStringLiteral("A selection made with the keyboard"));
    EXPECT_EQ(WindowManager::shared().windowCtr(), nullptr);

    xdotool({"mousemove", "900", "500", "key", "ctrl+alt+j"});
    ASSERT_TRUE(waitForBars(1));
    EXPECT_EQ(road->bars.contexts[0].Text, QStringLiteral("A selection made with the keyboard"));
    const QRect frame = barGeometry();
    EXPECT_LE(std::abs(frame.center().x() - 900), 1);
    EXPECT_EQ(frame.bottom() + 1, 500 - 18);
}

// Lets the road handle what xdotool just pressed: the events reach the monitor, the shows run and
// their captures end.
void finishCaptures()
{
    QTest::qWait(400);
    QThreadPool::globalInstance()->waitForDone(15000);
    QCoreApplication::processEvents();
}

TEST_F(SelectionBarTest, NeitherACtrlAGestureNorTheShortcutInterruptsATerminal)
{
    SettingsStore::shared().set(Keys::showPopupShortcut, Shortcut::ctrlAltSpace());
    WindowManager::shared().registerHotkey();
    ASSERT_NE(WindowManager::shared().hotkey(), nullptr) << "the default shortcut is free on openbox";

    // xterm is in the table of terminals; the same xterm under another class is in none.
    for (const QString& windowClass : {QStringLiteral("XTerm"), QStringLiteral("SomethingElse")}) {
        SCOPED_TRACE(windowClass.toStdString());
        road->bars.contexts.clear();
        const QString line = QStringLiteral("make -j8 all # running");
        XtermProgram xterm(line, windowClass);

        // Nothing selected: Ctrl+A moves a shell to the line start, and selects nothing.
        emptyPrimary();
        xdotool({"key", "ctrl+a"});
        finishCaptures();
        xdotool({"key", "ctrl+alt+space"});
        finishCaptures();
        EXPECT_TRUE(road->bars.contexts.empty());

        // An older selection of its own: the shortcut shows it, a Ctrl+A gesture does not.
        dragSelect(xterm.cell(0), xterm.cell(4));
        ASSERT_TRUE(waitForBars(1));
        EXPECT_EQ(road->bars.contexts[0].Text, QStringLiteral("make"));
        WindowManager::shared().closePanel();
        QTest::qWait(3500);
        xdotool({"key", "ctrl+a"});
        finishCaptures();
        EXPECT_EQ(road->bars.contexts.size(), 1u);
        xdotool({"mousemove", "900", "500", "key", "ctrl+alt+space"});
        ASSERT_TRUE(waitForBars(2));
        EXPECT_EQ(road->bars.contexts[1].Text, QStringLiteral("make"));

        QTest::qWait(300); // an interrupt would end sleep, and xterm with it
        EXPECT_TRUE(xterm.isRunning()) << "sleep 600 is still running";
        WindowManager::shared().closePanel();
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
        WindowManager::shared().closePanel();
    }
}

} // namespace
