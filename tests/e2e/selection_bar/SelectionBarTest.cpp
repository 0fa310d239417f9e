// Selecting text in real X programs shows the bar by the pointer; the global shortcut shows it too.
#include "e2e/selection_bar/SelectionBarFixture.h"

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
