// Selecting text in real X programs shows the bar by the pointer; the global shortcut shows it too.
#include "e2e/selection_bar/SelectionBarFixture.h"
#include "platform/x11/X11Selection.h"
#include "popbar/BarRow.h"
#include "popbar/FullBarFace.h"
#include "support/LogCapture.h"
#include "widgets/BarIconTile.h"
#include "x11/target/FloodingOwner.h"

#include <QFile>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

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

// A drag ending by the screen's top-right corner, too high for the bar with the room its list keeps
// above the row: the bar hangs below the pointer with its row first, 18 points under the pointer, and
// its list opens under the row, on the screen.
TEST_F(SelectionBarTest, ADragEndingByTheTopRightCornerShowsTheRowUnderThePointerAndTheListBelowIt)
{
    XtermProgram xterm(QStringLiteral("The quick brown fox jumps over the lazy dog"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The drag's end 120 pixels from the right edge, where the list's own test has no room below.
    xterm.moveTo({10, 0});
    xterm.moveTo({screen.right() - 120 - (xterm.cell(19).x() - 10), 0});
    xterm.activate();
    const QPoint end = xterm.cell(19);
    ASSERT_LT(end.y(), 18 + 44 + 40) << "too high for the bar above the pointer";
    dragSelect(xterm.cell(4), end);
    finishCaptures();
    ASSERT_TRUE(waitForBar());
    ASSERT_EQ(barText(), QStringLiteral("quick brown fox"));
    auto* face = shownBar()->findChild<FullBarFace*>();
    ASSERT_NE(face, nullptr);
    ASSERT_FALSE(shownBar()->model().moreActions().isEmpty());
    const auto globalArea = [](const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint()), widget->size()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return globalArea(face->row()).top() == end.y() + 18; }, 5000))
        << "the row 18 points under the pointer, not " << globalArea(face->row()).top() - end.y();
    const QRect row = globalArea(face->row());
    QTest::qWait(300); // let it draw for the screenshot
    screenshot(QStringLiteral("corner-bar"));

    const QPoint more = globalArea(face->row()->moreButton()).center();
    xdotool({"mousemove", QString::number(more.x()), QString::number(more.y()), "click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return face->picker() && face->picker()->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBar()->window()->size() == shownBar()->size(); }, 5000));
    const QRect list = globalArea(face->picker());
    EXPECT_GE(list.top(), row.bottom() + 1) << "the list under the row";
    EXPECT_TRUE(screen.contains(list)) << "the list on the screen: " << list.x() << "," << list.y() << " "
                                       << list.width() << "x" << list.height();
    EXPECT_EQ(globalArea(face->row()), row) << "the row stays where it was";
    QTest::qWait(300);
    screenshot(QStringLiteral("corner-list"));
    services->windowManager.closePanel();
}

// A click clears xterm's highlight and leaves it PRIMARY with the words: a drag over empty cells right
// after shows no bar for them, and a drag over other words shows the bar with those.
TEST_F(SelectionBarTest, ADragOverNothingInXtermNeverOffersTheEarlierSelection)
{
    const QString line = QStringLiteral("echo earlier words");
    XtermProgram xterm(line);
    // A press soon after the last release would be xterm's double or triple click, selecting a word
    // or the line.
    const auto pauseAsAUserDoes = [] { QTest::qWait(500); };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        pauseAsAUserDoes();
        dragSelect(xterm.cell(0), xterm.cell(4));
        ASSERT_TRUE(waitForBar());
        EXPECT_EQ(barText(), QStringLiteral("echo"));
        services->windowManager.closePanel();
        pauseAsAUserDoes();
        const QPoint inText = xterm.cell(2);
        xdotool({"mousemove", QString::number(inText.x()), QString::number(inText.y()), "click", "1"});

        pauseAsAUserDoes();
        dragSelect(xterm.cell(30), xterm.cell(58));
        finishCaptures();
        EXPECT_FALSE(QTest::qWaitFor([] { return shownBar() != nullptr; }, 1500)) << barText().toStdString();
        services->windowManager.closePanel();

        pauseAsAUserDoes();
        dragSelect(xterm.cell(5), xterm.cell(int(line.size())));
        ASSERT_TRUE(waitForBar());
        EXPECT_EQ(barText(), QStringLiteral("earlier words"));
        services->windowManager.closePanel();
    }
    EXPECT_TRUE(xterm.isRunning());
}

// A drag down over blank lines selects their line breaks alone: they show no bar, round after round,
// and a drag over the words shows it again.
TEST_F(SelectionBarTest, ADragOverBlankLinesInXtermShowsNoBar)
{
    const QString line = QStringLiteral("echo words");
    XtermProgram xterm(line);
    const auto pauseAsAUserDoes = [] { QTest::qWait(500); };
    X11Connection& connection = X11Connection::ofThisThread();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        pauseAsAUserDoes();
        dragSelect(xterm.cell(0, 1), xterm.cell(0, 7));
        finishCaptures();
        EXPECT_FALSE(QTest::qWaitFor([] { return shownBar() != nullptr; }, 1500)) << barText().toStdString();
        EXPECT_EQ(X11Selection::readText(connection, connection.atom("PRIMARY"), deadlineIn(std::chrono::seconds(2))),
                  QString(6, u'\n'))
            << "xterm selected the line breaks";
        services->windowManager.closePanel();

        pauseAsAUserDoes();
        dragSelect(xterm.cell(0), xterm.cell(int(line.size())));
        ASSERT_TRUE(waitForBar());
        EXPECT_EQ(barText(), line);
        services->windowManager.closePanel();
    }
    EXPECT_TRUE(xterm.isRunning());
}

TEST_F(SelectionBarTest, TheGlobalShortcutShowsTheBarForTheCurrentSelection)
{
    // The window manager of the test server holds Alt+Space itself: use Ctrl+Alt+J.
    services->settings.set(Keys::showPopupShortcut, Shortcut{38, ModifierFlag::Command | ModifierFlag::Option, {}, {}});
    services->windowManager.registerHotkey();
    ASSERT_NE(services->globalShortcut.hotkey(), nullptr);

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
    settings->set(Keys::showPopupShortcut, Shortcut::ctrlAltSpace());
    services->windowManager.registerHotkey();
    ASSERT_NE(services->globalShortcut.hotkey(), nullptr) << "the default shortcut is free on openbox";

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

// Without a compositor the bar's panel is cut down to what it shows: the room kept above the bar for
// its list is the program's below, for clicks and for drags.
TEST_F(SelectionBarTest, WithoutACompositorTheRoomAboveTheBarIsTheProgramsBelow)
{
    if (road->compositor.offersTranslucency())
        GTEST_SKIP() << "a compositor draws the panel's clear parts";
    TargetProgram target;
    QStringList lines;
    for (int i = 1; i <= 14; ++i)
        lines.append(QStringLiteral("Line %1 of the text that lies under the bar").arg(i, 2, 10, QLatin1Char('0')));
    target.setText(lines.join(u'\n'));
    target.focus(QStringLiteral("editor"));
    // The last line 90 pixels over the screen's bottom, so that the list of three actions opens above.
    const int lastLine = 13 * int(lines.first().size() + 1);
    const QString window = QString::number(target.window());
    xdotool({"windowmove", window, "100", "600"});
    QTest::qWait(300);
    xdotool({"windowmove", window, "100", QString::number(600 + 990 - target.point(lastLine).y())});
    QTest::qWait(300);
    const auto showBarOnTheLastLine = [&] {
        dragSelect(target.point(lastLine + 5), target.point(lastLine + 30));
        EXPECT_TRUE(waitForBar());
        EXPECT_FALSE(shownBar()->model().canShowDropdownBelow());
        QTest::qWait(300);
    };
    const auto at = [](QPoint point) { return QStringList{QString::number(point.x()), QString::number(point.y())}; };

    showBarOnTheLastLine();
    const QRect frame = barGeometry();
    ASSERT_GE(frame.height(), 44 + 120);
    const QPoint room(frame.center().x() - 60, frame.top() + 40);
    screenshot(QStringLiteral("room-above-the-bar"));
    xdotool(QStringList{"mousemove"} + at(room) + QStringList{"click", "1"});
    EXPECT_TRUE(QTest::qWaitFor([] { return !services->windowManager.windowCtr(); }, 5000))
        << "a click there closes it";

    // A drag begun there while the bar shows selects in the program below; its mouse-up, outside the
    // bar, hides the bar. The next drag there shows a new bar.
    showBarOnTheLastLine();
    dragSelect(room, room + QPoint(150, 0));
    EXPECT_TRUE(QTest::qWaitFor([] { return !services->windowManager.windowCtr(); }, 5000));
    const QString selected = target.selectedText();
    EXPECT_GE(selected.size(), 4) << selected.toStdString();
    // A press inside the selection would drag its text away: a click first, then a pause, so that
    // the drag's press is no double click.
    xdotool(QStringList{"mousemove"} + at(room) + QStringList{"click", "1", "sleep", "0.5"});
    dragSelect(room, room + QPoint(150, 0));
    ASSERT_TRUE(waitForBar());
    EXPECT_EQ(barText(), selected);
}

// The proportional set size of this process, in bytes.
qint64 proportionalSetSize()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

TEST_F(SelectionBarTest, AFloodingSelectionIsRefusedAtTheCapAndTheNextOneShowsTheBar)
{
    FloodingOwner flood;
    xdotool({"windowactivate", "--sync", QString::number(flood.window())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return xdotool({"getactivewindow"}).toULongLong() == flood.window(); }, 5000));
    std::atomic<bool> sampling = true;
    std::atomic<qint64> largest = proportionalSetSize();
    std::thread sampler([&] {
        while (sampling) {
            largest = std::max<qint64>(largest, proportionalSetSize());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    LogCapture log;

    dragSelect({260, 300}, {600, 300});
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("couldn't get the selected text")); }, 15000));
    finishCaptures();
    sampling = false;
    sampler.join();
    EXPECT_EQ(shownBar(), nullptr);
    EXPECT_LT(largest, qint64(100) * 1024 * 1024);
    // Pieces of a megabyte: the read went on to the cap of 4 MiB, and stopped at the one past it.
    EXPECT_GE(flood.mostTaken(), qint64(4) * 1024 * 1024);
    EXPECT_LE(flood.mostTaken(), qint64(6) * 1024 * 1024);
    std::fprintf(stderr, "largest PSS %.1f MiB, most taken %.1f MiB\n", double(largest) / 1048576,
                 double(flood.mostTaken()) / 1048576);

    TargetProgram target;
    target.setText(QStringLiteral("An ordinary selection after the flood"));
    target.focus(QStringLiteral("editor"));
    dragSelect(target.point(3), target.point(16));
    ASSERT_TRUE(waitForBar());
    EXPECT_EQ(barText(), QStringLiteral("ordinary sele"));
}

} // namespace
