// The global event handler over fake input: what it records, hides and shows.
#include "SelectionGestureMonitorFixture.h"

#include "shared/SettingsKeys.h"

#include <QFile>
#include <QTest>
#include <QThread>

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace {

constexpr uint64_t Up = EventType::LeftMouseUp;
constexpr uint64_t Moved = EventType::MouseMoved;
constexpr uint64_t Drag = EventType::LeftMouseDragged;
constexpr uint64_t Key = EventType::KeyDown;
constexpr uint64_t Scroll = EventType::ScrollWheel;

class SelectionGestureMonitorTest : public SelectionGestureMonitorFixture, public ::testing::Test {
protected:
    SelectionGestureMonitorTest() { selection.select(QStringLiteral("selected text")); }

    // A bar on screen at (400, 300, 300, 40), the pointer far from it.
    void showBar()
    {
        auto* bar = new QWidget;
        bar->setFixedSize(300, 40);
        screens.mouse = {550, 282};
        windows.showInPanel(bar, WindowType::Transparent, false);
        screens.mouse = {1200, 800};
        windows.hides.clear();
    }
};

TEST_F(SelectionGestureMonitorTest, InstallsForTheFiveEventTypesAndThePressWithoutDoubling)
{
    EXPECT_EQ(input.eventMask, 0x400464u | EventType::maskBit(EventType::LeftMouseDown));
    monitor.installGlobalEventMonitor();
    EXPECT_EQ(input.installCount, 2);
    send(Key, 11);
    EXPECT_EQ(gesture.recentEventTypes, std::vector<uint64_t>{Key});
}

TEST_F(SelectionGestureMonitorTest, DragSelectShowsTheBarForTheSelection)
{
    screens.mouse = {500, 300};
    dragSelect();
    EXPECT_EQ(customEditVisibility.lastMousePosition, QPointF(500, 300));
    EXPECT_TRUE(bars.contexts.empty()) << "the show waits for a later turn";
    runPendingShows();

    ASSERT_EQ(bars.contexts.size(), 1u);
    EXPECT_EQ(bars.contexts[0].Text, QStringLiteral("selected text"));
    ASSERT_NE(windows.windowCtr(), nullptr);
    EXPECT_EQ(windows.windowCtr()->type(), WindowType::Transparent);
    EXPECT_TRUE(gesture.recentEventTypes.empty());
    EXPECT_EQ(gesture.hints, nullptr);
}

TEST_F(SelectionGestureMonitorTest, AClickOrAShortDragShowsNothing)
{
    send(Up);
    runPendingShows();
    send(Drag);
    send(Drag);
    send(Up);
    runPendingShows();
    EXPECT_TRUE(bars.contexts.empty());
    EXPECT_TRUE(selection.reader.calls.isEmpty()) << "no capture without a gesture";
}

TEST_F(SelectionGestureMonitorTest, TheFirstDragTakesTheHintsOnce)
{
    selection.backend.focused = AccessibleElement{AccessibleRole::webArea, true};
    selection.backend.underPointer = AccessibleElement{AccessibleRole::textArea, false};
    send(Drag);
    EXPECT_EQ(hints().selectedTextHint, true);
    EXPECT_EQ(hints().textRoleHint, true);

    selection.backend.underPointer = AccessibleElement{AccessibleRole::button, false};
    send(Drag);
    send(Drag);
    EXPECT_EQ(hints().textRoleHint, true) << "later drags of the gesture keep the first hints";
    send(Up);
    runPendingShows();
    EXPECT_EQ(selection.reader.calls, QStringList{"A org.example.Editor drag since 0"})
        << "read directly: the focus offered it";
    ASSERT_EQ(bars.contexts.size(), 1u);

    // The next gesture begins elsewhere in the same application: not a text selection.
    send(Drag);
    EXPECT_EQ(hints().textRoleHint, false);
    send(Drag);
    send(Drag);
    send(Up);
    runPendingShows();
    EXPECT_EQ(bars.contexts.size(), 1u);
    EXPECT_EQ(selection.reader.calls.size(), 1) << "nothing read";
}

// A drag that showed nothing must not leave its hints to the drags after it, however many of its
// events the history still holds.
TEST_F(SelectionGestureMonitorTest, AMouseUpEndsTheDragAndItsHints)
{
    // Over a button while the focus offers its selected text: refused.
    selection.backend.focused = AccessibleElement{AccessibleRole::webArea, true};
    selection.backend.underPointer = AccessibleElement{AccessibleRole::button, false};
    dragSelect();
    runPendingShows();
    EXPECT_TRUE(bars.contexts.empty());

    // A mouse-up while a bar is shown is never tested, and its drags stay in the history.
    showBar();
    send(Drag);
    send(Drag);
    send(Up);
    ASSERT_TRUE(gesture.holdsDrag());
    EXPECT_EQ(gesture.recentEventTypes, (std::vector<uint64_t>{Drag, Drag, Up}));

    // The next drag, over a text field, takes fresh hints and shows the bar.
    selection.backend.underPointer = AccessibleElement{AccessibleRole::textField, false};
    send(Drag);
    EXPECT_EQ(hints().textRoleHint, true);
    send(Drag);
    send(Drag);
    send(Up);
    runPendingShows();
    EXPECT_EQ(bars.contexts.size(), 1u);
}

// The probes ask other programs: they run on the capture thread, never on the GUI thread.
TEST_F(SelectionGestureMonitorTest, TheHintsAreTakenOffTheGuiThread)
{
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    selection.backend.onProbe = [&] {
        EXPECT_NE(QThread::currentThread(), QCoreApplication::instance()->thread());
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
    };
    selection.backend.underPointer = AccessibleElement{AccessibleRole::staticText, false};
    send(Drag); // returns while the probe waits
    send(Drag);
    send(Drag);
    send(Up);
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    runPendingShows();
    EXPECT_EQ(bars.contexts.size(), 1u);
    EXPECT_EQ(hints().textRoleHint, std::nullopt) << "cleared with the show attempt";
}

TEST_F(SelectionGestureMonitorTest, TheCaptureReadsAtOnceASelectionMadeSinceTheGestureBegan)
{
    const QString editor = QStringLiteral(" org.example.Editor");
    selection.reader.selectionMadeAt = 1250;
    send(Drag, KeyCode::None, 0, 1000);
    send(Drag, KeyCode::None, 0, 1100);
    send(Drag, KeyCode::None, 0, 1200);
    EXPECT_EQ(gesture.startedAt, 1000U) << "the first drag";
    send(Up, KeyCode::None, 0, 1300);
    runPendingShows();
    EXPECT_EQ(selection.reader.calls, QStringList{"made since 1000" + editor});
    EXPECT_TRUE(selection.waits.isEmpty()) << "no wait before a direct reading";
    ASSERT_EQ(bars.contexts.size(), 1u);
    EXPECT_EQ(gesture.startedAt, std::nullopt);
    windows.closePanel();

    // A key that selects begins its own gesture.
    selection.reader.calls.clear();
    selection.reader.selectionMadeAt = 2000;
    send(Drag, KeyCode::None, 0, 1900);
    send(Key, KeyCode::A, ModifierFlag::Command, 2000);
    runPendingShows();
    EXPECT_EQ(selection.reader.calls, QStringList{"made since 2000" + editor});
    EXPECT_EQ(bars.contexts.size(), 2u);
    windows.closePanel();

    // The application kept the selection of an earlier gesture: copied after the wait.
    selection.reader.calls.clear();
    for (const EventTime time : {3000U, 3100U, 3200U})
        send(Drag, KeyCode::None, 0, time);
    send(Up, KeyCode::None, 0, 3300);
    runPendingShows();
    EXPECT_EQ(selection.reader.calls, (QStringList{"made since 3000" + editor, "B" + editor + " drag since 3000"}));
    EXPECT_EQ(selection.waits.size(), 1);
}

// The selection a drag made is one made since its press: a program may take it as the button goes
// down (a double click selects a word). The press is recorded nowhere else.
TEST_F(SelectionGestureMonitorTest, ADragBeganWithItsPress)
{
    const QString editor = QStringLiteral(" org.example.Editor");
    constexpr uint64_t Down = EventType::LeftMouseDown;
    selection.reader.selectionMadeAt = 950;
    send(Down, KeyCode::None, 0, 900);
    EXPECT_TRUE(gesture.recentEventTypes.empty());
    for (const EventTime time : {1000U, 1100U, 1200U})
        send(Drag, KeyCode::None, 0, time);
    EXPECT_EQ(gesture.startedAt, 900U);
    send(Up, KeyCode::None, 0, 1300);
    EXPECT_EQ(gesture.recentEventTypes, (std::vector<uint64_t>{Drag, Drag, Drag, Up}));
    runPendingShows();
    EXPECT_EQ(selection.reader.calls, QStringList{"made since 900" + editor});
    ASSERT_EQ(bars.contexts.size(), 1u);
    windows.closePanel();

    // Pressed during a pause, dragged after it: the drag still began with that press.
    pause.setPause(true);
    send(Down, KeyCode::None, 0, 2000);
    pause.setPause(false);
    send(Drag, KeyCode::None, 0, 2100);
    EXPECT_EQ(gesture.startedAt, 2000U);
    send(Up, KeyCode::None, 0, 2200);

    // No press seen since the last release (the monitor began mid-drag): the first drag.
    send(Drag, KeyCode::None, 0, 3000);
    EXPECT_EQ(gesture.startedAt, 3000U);
}

TEST_F(SelectionGestureMonitorTest, KeyGesturesShowTheBar)
{
    send(Key, KeyCode::A, ModifierFlag::Command);
    runPendingShows();
    send(Key, KeyCode::RightArrow, ModifierFlag::Command | ModifierFlag::Shift);
    runPendingShows();
    send(Key, KeyCode::A, ModifierFlag::Command | ModifierFlag::Shift);
    runPendingShows();
    EXPECT_EQ(bars.contexts.size(), 2u);
}

// Counted as a reader sees them: white space counts for nothing at either end and for one between
// words, and what draws nothing counts for nothing. A drag down over blank lines selects line breaks
// alone.
TEST_F(SelectionGestureMonitorTest, ShowsOnlyTextsOfFourCharactersOrMore)
{
    struct Case {
        QString text;
        bool shown;
    };
    const QList<Case> cases{
        {QStringLiteral("abc"), false},
        {QStringLiteral("abcd"), true},
        {QString(), false},
        {QStringLiteral("👍🏽👍🏽👍🏽"), false}, // three characters in fourteen code units
        {QStringLiteral("e\u0301te\u0301"), false},
        {QStringLiteral("été!"), true},
        {QStringLiteral("\n\n\n\n\n"), false},
        {QStringLiteral("\r\n\r\n\r\n\r\n\r\n"), false},
        {QStringLiteral(" \t\u00a0\u1680\u2000\u2003\u200a\u202f\u205f\u3000\u2028\u2029\u0085\v\f"), false},
        {QStringLiteral("\u200b\u200c\u200d\u2060\ufeff\u200e\u202e\u00ad\u0007"), false},
        {QStringLiteral("a\n\n\n"), false},
        {QStringLiteral("\n\n\n\u3000漢字"), false},
        {QStringLiteral("a\n\n\nb"), false},
        {QStringLiteral("ab\u200bc"), false},
        {QStringLiteral("a b"), false},
        {QStringLiteral("I am"), true},
        {QStringLiteral("\n\n  abcd\n\n"), true},
        {QStringLiteral("ab\n\n\t\nc"), true},
        {QStringLiteral("\u3000漢\u3000字\u3000"), false},
        {QStringLiteral("👨‍👩‍👧\u00a0👍🏽\u00a0🇫🇷"), true},
    };
    for (const bool drag : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((drag ? "drag " : "keys ") + c.text.toStdString());
            bars.contexts.clear();
            selection.select(c.text);
            if (drag)
                dragSelect();
            else
                send(Key, KeyCode::A, ModifierFlag::Command);
            runPendingShows();
            EXPECT_EQ(bars.contexts.size(), c.shown ? 1u : 0u);
            EXPECT_TRUE(gesture.recentEventTypes.empty()) << "cleared after every show attempt";
            windows.closePanel();
        }
    }
}

TEST_F(SelectionGestureMonitorTest, NothingShowsWhenTheCaptureIsRefused)
{
    selection.backend.trusted = false;
    dragSelect();
    runPendingShows();
    EXPECT_TRUE(bars.contexts.empty());
    EXPECT_TRUE(gesture.recentEventTypes.empty());
}

TEST_F(SelectionGestureMonitorTest, WhilePausedNothingIsRecordedHiddenOrShown)
{
    showBar();
    pause.setPause(true);
    send(Drag);
    send(Drag);
    send(Moved);
    send(Scroll);
    send(Key, KeyCode::A, ModifierFlag::Command);
    EXPECT_TRUE(gesture.recentEventTypes.empty());
    EXPECT_TRUE(windows.hides.empty());
    windows.closePanel();

    // A drag begun during the pause does not count its paused drags.
    pause.setPause(false);
    send(Drag);
    send(Up);
    runPendingShows();
    EXPECT_TRUE(bars.contexts.empty());
    EXPECT_TRUE(selection.reader.calls.isEmpty());
}

TEST_F(SelectionGestureMonitorTest, PointerMovesAndScrollsHideTheBar)
{
    showBar();
    screens.mouse = {350, 250}; // within 100 points of the bar
    send(Moved);
    EXPECT_NE(windows.windowCtr(), nullptr);
    screens.mouse = {1200, 800};
    send(Moved);
    EXPECT_EQ(windows.hides, (std::vector<HideMode>{HideMode::expanded, HideMode::expanded}));
    EXPECT_EQ(windows.windowCtr(), nullptr);

    showBar();
    screens.mouse = {450, 310}; // inside the bar
    send(Scroll);
    EXPECT_NE(windows.windowCtr(), nullptr);
    screens.mouse = {450, 250}; // below it
    send(Scroll);
    EXPECT_EQ(windows.hides, (std::vector<HideMode>{HideMode::original, HideMode::original}));
    EXPECT_EQ(windows.windowCtr(), nullptr);
    EXPECT_EQ(gesture.recentEventTypes, (std::vector<uint64_t>{Scroll, Scroll})) << "moves are never recorded";
}

TEST_F(SelectionGestureMonitorTest, AMouseUpWhileABarIsShownOnlyHidesIt)
{
    showBar();
    send(Drag);
    send(Drag);
    send(Drag);
    send(Up);
    runPendingShows();
    EXPECT_EQ(windows.hides, std::vector<HideMode>{HideMode::original});
    EXPECT_EQ(windows.windowCtr(), nullptr);
    EXPECT_TRUE(bars.contexts.empty());
    EXPECT_EQ(gesture.recentEventTypes, (std::vector<uint64_t>{Drag, Drag, Drag, Up}));

    // The next gesture works again.
    dragSelect();
    runPendingShows();
    EXPECT_EQ(bars.contexts.size(), 1u);
}

TEST_F(SelectionGestureMonitorTest, WithShowOnSelectionOffGesturesAreRecordedButShowNothing)
{
    popBarWindowHidden.setShowOnSelection(false);
    selection.backend.underPointer = AccessibleElement{AccessibleRole::textField, false};
    screens.mouse = {700, 500};
    dragSelect();
    send(Key, KeyCode::A, ModifierFlag::Command);
    runPendingShows();
    EXPECT_TRUE(bars.contexts.empty());
    EXPECT_EQ(gesture.recentEventTypes, (std::vector<uint64_t>{Drag, Drag, Drag, Up, Key}));
    EXPECT_EQ(hints().textRoleHint, true) << "the first drag still takes the hints";
    EXPECT_EQ(customEditVisibility.lastMousePosition, QPointF(700, 500));

    showBar();
    send(Moved);
    EXPECT_TRUE(windows.hides.empty()) << "moves do not hide";
    send(Scroll);
    EXPECT_EQ(windows.hides, std::vector<HideMode>{HideMode::original}) << "a scroll still does";
}

// The handler reads a copy of the setting: an edit of the settings file from outside must reach it by
// the next turn of the event loop, both ways.
TEST_F(SelectionGestureMonitorTest, AnOutsideEditOfShowOnSelectionCountsFromTheNextTurn)
{
    const auto editFromOutside = [this](const QByteArray& json) {
        QFile file(settings.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();
        QCoreApplication::processEvents();
    };

    editFromOutside(R"({"showOnSelection": false})");
    dragSelect();
    runPendingShows();
    EXPECT_TRUE(bars.contexts.empty());
    showBar();
    send(Moved);
    EXPECT_TRUE(windows.hides.empty()) << "moves do not hide";

    editFromOutside(R"({"showOnSelection": true})");
    send(Moved);
    EXPECT_EQ(windows.hides, std::vector<HideMode>{HideMode::expanded});
    dragSelect();
    runPendingShows();
    EXPECT_EQ(bars.contexts.size(), 1u);
}

TEST_F(SelectionGestureMonitorTest, ALaterGestureCancelsAShowThatHasNotRun)
{
    send(Key, KeyCode::A, ModifierFlag::Command);
    selection.backend.underPointer = AccessibleElement{AccessibleRole::textArea, false};
    selection.backend.focused = AccessibleElement{AccessibleRole::textArea, true};
    dragSelect();
    runPendingShows();
    EXPECT_EQ(bars.contexts.size(), 1u);
    EXPECT_EQ(selection.reader.calls, QStringList{"A org.example.Editor drag since 0"}) << "the second gesture's hint";
}

TEST_F(SelectionGestureMonitorTest, AnyKeyOrDragCancelsAPendingShow)
{
    send(Key, KeyCode::A, ModifierFlag::Command);
    send(Key, 11);
    runPendingShows();
    send(Key, KeyCode::A, ModifierFlag::Command);
    send(Drag);
    runPendingShows();
    EXPECT_TRUE(bars.contexts.empty());

    // A move, though, does not.
    send(Key, KeyCode::A, ModifierFlag::Command);
    send(Moved);
    runPendingShows();
    EXPECT_EQ(bars.contexts.size(), 1u);
}

TEST_F(SelectionGestureMonitorTest, TheShortcutsOwnKeysAreNoPartOfAGesture)
{
    windows.registerHotkey(); // Ctrl+Alt+Space
    const Shortcut shortcut = settings.get(Keys::showPopupShortcut);

    send(Key, KeyCode::A, ModifierFlag::Command);
    send(Key, shortcut.keyCode, shortcut.modifierFlags);
    send(Key, shortcut.keyCode, shortcut.modifierFlags); // held: the key repeats
    EXPECT_EQ(gesture.recentEventTypes, std::vector<uint64_t>{Key}) << "only the gesture's own key";
    runPendingShows();
    EXPECT_EQ(bars.contexts.size(), 1u) << "the pending show was not cancelled";

    // The same key with other modifiers is an ordinary key.
    send(Key, KeyCode::A, ModifierFlag::Command);
    send(Key, shortcut.keyCode, ModifierFlag::Option);
    runPendingShows();
    EXPECT_EQ(bars.contexts.size(), 1u);
}

// Holds the capture in its wait before copying until the test opens it.
class Gate {
public:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool waiting()
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_waiting = false;
    bool m_open = false;
};

TEST_F(SelectionGestureMonitorTest, AKeyPressedWhileTheCaptureRunsAbandonsItPausedOrNot)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "not paused");
        Gate gate;
        selection.whileWaiting = [&gate] { gate.wait(); };
        selection.reader.calls.clear();
        send(Key, KeyCode::A, ModifierFlag::Command);
        QCoreApplication::processEvents(); // the show starts its capture
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.waiting(); }));
        pause.setPause(paused);
        send(Key, 17); // the user types on at once

        gate.open();
        runPendingShows();
        selection.whileWaiting = nullptr;
        pause.setPause(false);
        EXPECT_TRUE(bars.contexts.empty());
        EXPECT_EQ(selection.reader.calls, QStringList{"made since 0 org.example.Editor"}) << "no copy was even tried";
    }
}

} // namespace
