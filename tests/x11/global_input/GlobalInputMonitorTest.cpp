// The XRecord monitor against the private X server, driven by xdotool.
#include "platform/KeyboardVocabulary.h"
#include "platform/WindowFrame.h"
#include "platform/x11/X11GlobalInputMonitor.h"
#include "platform/x11/X11InputShape.h"
#include "platform/x11/X11InputTranslation.h"

#include <QProcess>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

void PrintTo(const GlobalEvent& event, std::ostream* out)
{
    *out << "{type " << event.type << ", key " << event.keyCode << ", flags 0x" << std::hex << event.modifierFlags
         << std::dec << "}";
}

namespace {

constexpr uint64_t kAllTypes = EventType::maskBit(EventType::LeftMouseUp) | EventType::maskBit(EventType::MouseMoved)
    | EventType::maskBit(EventType::LeftMouseDragged) | EventType::maskBit(EventType::KeyDown)
    | EventType::maskBit(EventType::ScrollWheel);

void xdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
}

GlobalEvent moved()
{
    return {EventType::MouseMoved, KeyCode::None, 0};
}
GlobalEvent dragged()
{
    return {EventType::LeftMouseDragged, KeyCode::None, 0};
}
GlobalEvent keyDown(uint16_t code, uint64_t flags)
{
    return {EventType::KeyDown, code, flags};
}

// A busy server stamps a motion with the buttons held when it queued it, which may be before the
// press queued just ahead of it.
TEST(RecordedButtons, TheRecordedPressesAndReleasesTellWhichButtonsAMotionHas)
{
    // The X protocol's numbers: X.h's names clash with ours.
    constexpr int KeyPress = 2;
    constexpr int ButtonPress = 4;
    constexpr int ButtonRelease = 5;
    constexpr int MotionNotify = 6;
    constexpr unsigned Button1Mask = 1U << 8;
    constexpr unsigned Button2Mask = 1U << 9;
    constexpr unsigned Button3Mask = 1U << 10;
    const auto input = [](int type, unsigned detail = 0, unsigned state = 0) {
        X11InputRecorder::Input made;
        made.type = type;
        made.detail = detail;
        made.state = state;
        return made;
    };
    struct Case {
        const char* name;
        std::vector<X11InputRecorder::Input> before;
        unsigned motionState;
        unsigned held;
    };
    const std::vector<Case> cases{
        {"a motion stamped before the press", {input(ButtonPress, 1)}, 0, Button1Mask},
        {"a motion stamped before the release",
         {input(ButtonPress, 1), input(ButtonRelease, 1, Button1Mask)},
         Button1Mask,
         0},
        {"a button pressed before the recording began", {}, Button1Mask, Button1Mask},
        {"another button pressed before the recording began",
         {input(ButtonPress, 1)},
         Button3Mask,
         Button1Mask | Button3Mask},
        {"a wheel turned in between",
         {input(ButtonPress, 1), input(ButtonPress, 4), input(ButtonRelease, 4)},
         0,
         Button1Mask},
        {"keys and motions tell nothing", {input(KeyPress, 38), input(MotionNotify, 0, Button2Mask)}, 0, 0},
    };
    for (const Case& c : cases) {
        RecordedButtons buttons;
        for (const X11InputRecorder::Input& event : c.before)
            buttons.note(event);
        EXPECT_EQ(buttons.heldAt(c.motionState), c.held) << c.name;
    }
}

class GlobalInputMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monitor.install(kAllTypes, [this](const GlobalEvent& event) { record(event); }));
        ASSERT_TRUE(QTest::qWaitFor([this] { return monitor.isRecording(); }, 5000));
        xdotool({"mousemove", "20", "20"});
        settle();
        events.clear();
    }

    // Moves the pointer to a corner of its own and waits for that move, which it takes out of
    // `events`: every event before it has arrived. A move asked for before may arrive only now.
    void settle()
    {
        corner = corner == 10 ? 11 : 10;
        xdotool({"mousemove", QString::number(corner), "10"});
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return !events.empty() && events.back() == moved()
                    && monitor.lastPointerPosition() == QPointF(corner, 10);
            },
            5000));
        events.pop_back();
    }

    // Keeps the event without its time, which only has to follow the server's clock.
    void record(GlobalEvent event)
    {
        EXPECT_NE(event.time, 0U);
        if (lastTime) {
            EXPECT_TRUE(isAtOrAfter(event.time, *lastTime)) << event.time << " after " << *lastTime;
        }
        lastTime = event.time;
        event.time = 0;
        events.push_back(event);
    }

    X11GlobalInputMonitor monitor;
    std::vector<GlobalEvent> events;
    std::optional<EventTime> lastTime;
    int corner = 10;
};

TEST_F(GlobalInputMonitorTest, TranslatesMouseAndKeysInOrder)
{
    xdotool({"mousemove", "400", "400"});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", "410", "410"});
    xdotool({"mousemove", "420", "420"});
    xdotool({"mouseup", "1"});
    xdotool({"click", "5"});
    xdotool({"key", "ctrl+a"});
    xdotool({"key", "ctrl+shift+Left"});
    xdotool({"key", "super+alt+Up"});
    xdotool({"key", "shift+Down"});
    xdotool({"key", "F12"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !events.empty() && events.back().keyCode == 111; }, 5000));

    const std::vector<GlobalEvent> expected = {
        moved(),
        dragged(),
        dragged(),
        {EventType::LeftMouseUp, KeyCode::None, 0},
        {EventType::ScrollWheel, KeyCode::None, 0},
        keyDown(KeyCode::A, ModifierFlag::Command),
        keyDown(KeyCode::LeftArrow, ModifierFlag::Command | ModifierFlag::Shift),
        keyDown(KeyCode::UpArrow, ModifierFlag::Control | ModifierFlag::Option),
        keyDown(KeyCode::DownArrow, ModifierFlag::Shift),
        keyDown(111, 0),
    };
    // xdotool repeats a move it sees no answer to in time (under load), so one request may give two.
    events.erase(std::unique(events.begin(), events.end(),
                             [](const GlobalEvent& a, const GlobalEvent& b) { return a == moved() && b == moved(); }),
                 events.end());
    EXPECT_EQ(events, expected);
}

TEST_F(GlobalInputMonitorTest, FollowsThePointer)
{
    xdotool({"mousemove", "321", "234"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !events.empty(); }, 5000));
    EXPECT_EQ(monitor.lastPointerPosition(), QPointF(321, 234));
}

TEST_F(GlobalInputMonitorTest, DeliversOnlyTheInstalledTypes)
{
    monitor.install(EventType::maskBit(EventType::KeyDown), [this](const GlobalEvent& event) { record(event); });
    xdotool({"mousemove", "300", "300"});
    xdotool({"click", "1"});
    xdotool({"key", "b"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !events.empty(); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(events, std::vector<GlobalEvent>{keyDown(11, 0)});
}

TEST_F(GlobalInputMonitorTest, InstallingAgainReplacesTheHandler)
{
    std::vector<GlobalEvent> first;
    monitor.install(kAllTypes, [&first](const GlobalEvent& event) { first.push_back(event); });
    monitor.install(kAllTypes, [this](const GlobalEvent& event) { record(event); });
    xdotool({"key", "x"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !events.empty(); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(events, std::vector<GlobalEvent>{keyDown(7, 0)});
    EXPECT_TRUE(first.empty());
}

TEST_F(GlobalInputMonitorTest, DropsInputAimedAtOwnWindows)
{
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setGeometry(500, 500, 200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    events.clear();

    // The window manager may place the window elsewhere than asked: aim at where it really is.
    const QRect frame = windowFrame(*window.windowHandle());
    const auto at = [](QPoint point) { return QStringList{QString::number(point.x()), QString::number(point.y())}; };
    const QPoint inside = frame.center();
    const QPoint beyond = frame.bottomRight() + QPoint(150, 150);
    const QPoint before = frame.topLeft() - QPoint(150, 150);

    // Moves and scrolls over the window, and a drag that begins in it and ends outside, are its own.
    xdotool(QStringList{"mousemove"} + at(inside));
    xdotool(QStringList{"mousemove"} + at(inside + QPoint(10, 10)));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return monitor.lastPointerPosition() == QPointF(inside + QPoint(10, 10)); }, 5000))
        << "the pointer is followed over our own window too";
    xdotool({"click", "4"});
    xdotool({"mousedown", "1"});
    xdotool(QStringList{"mousemove"} + at(beyond));
    xdotool({"mouseup", "1"});
    settle();
    EXPECT_EQ(events, std::vector<GlobalEvent>{}) << "window at " << frame.x() << "," << frame.y();

    // A drag that begins outside goes to the other program even when it ends over the window.
    xdotool(QStringList{"mousemove"} + at(before));
    xdotool({"mousedown", "1"});
    xdotool(QStringList{"mousemove"} + at(inside));
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !events.empty() && events.back().type == EventType::LeftMouseUp; }, 5000));
    // A loaded server may report the move to the drag's start in more than one step.
    events.erase(std::unique(events.begin(), events.end(),
                             [](const GlobalEvent& a, const GlobalEvent& b) { return a == moved() && b == moved(); }),
                 events.end());
    EXPECT_EQ(events, (std::vector<GlobalEvent>{moved(), dragged(), {EventType::LeftMouseUp, KeyCode::None, 0}}));
    events.clear();

    // Keys typed while the window has the focus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    xdotool({"key", "a"});
    settle();
    EXPECT_TRUE(events.empty());
}

// A panel keeps only what it shows: cut down to that shape without a compositor, and taking input only
// in it with one. Beside the shape the X server hands input to the program below, and so does the
// monitor.
TEST_F(GlobalInputMonitorTest, BesideTheShapeOfAPanelInputIsTheProgramBelows)
{
    const X11InputShape inputShape;
    for (const bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "input shape" : "cut to its shape");
        QWidget window;
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window.setAttribute(Qt::WA_TranslucentBackground, translucent);
        window.setGeometry(500, 500, 200, 200);
        const QRegion row(0, 150, 200, 50); // the lowest 50 pixels, as a bar below its list's room
        if (!translucent)
            window.setMask(row);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (translucent)
            inputShape.setInputShape(*window.windowHandle(), row);
        settle();
        events.clear();

        const QRect frame = windowFrame(*window.windowHandle());
        const auto at = [](QPoint point) {
            return QStringList{QString::number(point.x()), QString::number(point.y())};
        };
        const QPoint shown = frame.topLeft() + QPoint(100, 175);
        const QPoint strip = frame.topLeft() + QPoint(100, 50);

        xdotool(QStringList{"mousemove"} + at(shown) + QStringList{"click", "1"});
        settle();
        EXPECT_TRUE(events.empty()) << "a click on what the window shows is its own";

        xdotool(QStringList{"mousemove"} + at(strip) + QStringList{"click", "1"});
        xdotool({"mousedown", "1"});
        xdotool(QStringList{"mousemove"} + at(strip + QPoint(30, 0)));
        xdotool(QStringList{"mousemove"} + at(strip + QPoint(60, 0)));
        xdotool({"mouseup", "1"});
        settle();
        const GlobalEvent up{EventType::LeftMouseUp, KeyCode::None, 0};
        EXPECT_EQ(events, (std::vector<GlobalEvent>{moved(), up, dragged(), dragged(), up}))
            << "the click and the drag in the strip above it are the program's below";
    }
}

} // namespace
