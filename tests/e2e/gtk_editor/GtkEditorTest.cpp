// The real program beside a GTK 3 editor on the accessibility bus, as on a desktop: each drag-select
// shows the bar with the selected text, whatever program it was made in, and the program keeps
// answering; an editor that stops answering costs no more than the reading route's limits.
#include "e2e/RealProgram.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selection.h"
#include "shared/SettingsStore.h"
#include "support/AccessibilityBus.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

const QString kEditorText = QStringLiteral(
    "Mousepad holds this line of words for the test\nand a second line below it\n");
const QString kXtermLine = QStringLiteral("xterm shows this line of words too");
const QString kTargetText = QStringLiteral("The Qt target has its own line of words");
constexpr int kDrags = 50;

// The clipboard's text: a round trip through whoever owns it.
std::optional<QString> clipboardText(std::chrono::milliseconds limit = std::chrono::milliseconds(1000))
{
    X11Connection x;
    return X11Selection::readText(x, x.atom("CLIPBOARD"), deadlineIn(limit));
}

class GtkEditorTest : public RealProgramTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startAccessibilityBus()); }

    void SetUp() override
    {
        skipOnboarding();
        // One button: Copy, which puts the bar's text on the clipboard.
        SettingsStore(settingsFile()).setStringList(PlainSettings::pinnedActions, {QStringLiteral("quillmothai.copy")});
        xdotool({"mousemove", "1900", "1060"});
    }

    // Clicks the bar's Copy button and waits for the program to serve `expected` as the clipboard.
    bool copyFromBar(const QString& bar, const QString& expected)
    {
        // The bar may be laid out once more after it is mapped: wait until its place holds still.
        QRect rect = windowRect(bar);
        for (QRect before; rect != before;) {
            before = rect;
            QTest::qWait(150);
            rect = windowRect(bar);
        }
        const QPoint copy(rect.right() - rect.height() / 2, rect.center().y());
        xdotool({"mousemove", QString::number(copy.x()), QString::number(copy.y()), "click", "1"});
        QString seen;
        const bool copied = QTest::qWaitFor(
            [&] { return (seen = clipboardText().value_or(QStringLiteral("<nothing>"))) == expected; }, 5000);
        EXPECT_TRUE(copied) << "expected '" << expected.toStdString() << "', the clipboard holds '"
                            << seen.toStdString() << "'";
        // Moving the pointer well away hides the bar.
        xdotool({"mousemove", "1900", "1060"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return programWindows().isEmpty(); }, 5000)) << "the bar hides";
        return copied;
    }

    // A drag-select made by `select` shows the bar, whose text is `expected`.
    void expectBarFor(const std::function<void()>& select, const QString& expected, const std::string& where,
                      const QString& screenshotName = {})
    {
        SCOPED_TRACE(where);
        select();
        const QString bar = waitForBar(5000);
        ASSERT_FALSE(bar.isEmpty()) << "no bar";
        if (!screenshotName.isEmpty()) {
            QTest::qWait(300); // let it draw
            screenshot(screenshotName);
        }
        copyFromBar(bar, expected);
    }

    // The program watches input once it has started: retries a drag-select in xterm until a bar shows.
    void waitUntilReady(XtermProgram& xterm)
    {
        QString bar;
        for (int attempt = 0; attempt < 15 && bar.isEmpty(); ++attempt) {
            dragSelect(xterm.cell(0), xterm.cell(10));
            bar = waitForBar(1000);
        }
        ASSERT_FALSE(bar.isEmpty()) << "the program never showed a bar";
        copyFromBar(bar, kXtermLine.left(10));
    }

    // Drag-selects of different lengths, in turn in the editor, xterm and the target.
    void alternateDragSelects(GtkEditorProgram& editor, XtermProgram& xterm, TargetProgram& target)
    {
        for (int drag = 0; drag < kDrags && !HasFatalFailure(); ++drag) {
            // Two words at least: a single word shows the bar's compact face, which has no Copy.
            const int length = 7 + drag % 13;
            const std::string where = "drag " + std::to_string(drag);
            switch (drag % 3) {
            case 0:
                expectBarFor([&] { editor.dragSelect(5, 5 + length); }, kEditorText.mid(5, length),
                             where + " in the editor", drag == 0 ? QStringLiteral("gtk-editor-bar") : QString());
                break;
            case 1:
                expectBarFor([&] { dragSelect(xterm.cell(0), xterm.cell(length)); }, kXtermLine.left(length),
                             where + " in xterm");
                break;
            default:
                expectBarFor(
                    [&] {
                        target.setText(kTargetText); // no selection left to drag away
                        dragSelect(target.point(0), target.point(length));
                    },
                    kTargetText.left(length), where + " in the target");
            }
        }
    }

    // The slowest round trip to the program's GUI thread (it serves the clipboard after a Copy) while
    // `busy` runs and `afterMs` longer.
    qint64 slowestAnswerWhile(QProcess& busy, int afterMs)
    {
        qint64 slowest = 0;
        QElapsedTimer ended;
        while (busy.state() != QProcess::NotRunning || !ended.isValid() || ended.elapsed() < afterMs) {
            if (busy.state() == QProcess::NotRunning && !ended.isValid())
                ended.start();
            QElapsedTimer roundTrip;
            roundTrip.start();
            EXPECT_TRUE(clipboardText(std::chrono::milliseconds(3000))) << "the program did not answer";
            slowest = std::max(slowest, roundTrip.elapsed());
            QTest::qWait(50);
        }
        return slowest;
    }

    // The editor with a selection copied through the bar, then stopped while it holds the focus.
    void stopTheEditorWithTheFocus(GtkEditorProgram& editor)
    {
        expectBarFor([&] { editor.dragSelect(5, 20); }, kEditorText.mid(5, 15), "the editor before it stops");
        editor.activate();
        ASSERT_EQ(::kill(pid_t(editor.processId()), SIGSTOP), 0);
    }
};

TEST_F(GtkEditorTest, StartedBeforeTheEditorEveryDragSelectShowsTheBar)
{
    startProgram();
    XtermProgram xterm(kXtermLine);
    waitUntilReady(xterm);
    GtkEditorProgram editor(kEditorText);
    TargetProgram target;
    target.setText(kTargetText);
    alternateDragSelects(editor, xterm, target);
}

TEST_F(GtkEditorTest, StartedAfterTheEditorEveryDragSelectShowsTheBar)
{
    GtkEditorProgram editor(kEditorText);
    TargetProgram target;
    target.setText(kTargetText);
    XtermProgram xterm(kXtermLine);
    startProgram();
    waitUntilReady(xterm);
    alternateDragSelects(editor, xterm, target);
}

TEST_F(GtkEditorTest, AStoppedEditorWithTheFocusCostsOnlyTheRouteLimits)
{
    startProgram();
    XtermProgram xterm(kXtermLine);
    waitUntilReady(xterm);
    GtkEditorProgram editor(kEditorText);
    // Outside the selection made before it stops: a press inside would drag that text away.
    const QPoint from = editor.characterBox(25).topLeft() + QPoint(1, 8);
    const QPoint to = editor.characterBox(40).topLeft() + QPoint(1, 8);
    stopTheEditorWithTheFocus(editor);

    // A drag-select in the stopped editor: the probes and the capture ask it in vain, within their
    // limits, and the program answers all along.
    QProcess drag;
    drag.start(QStringLiteral("xdotool"), dragSelectArguments(from, to));
    const qint64 slowest = slowestAnswerWhile(drag, 2500);
    EXPECT_LT(slowest, 500) << "the GUI thread waited on the stopped editor";
    EXPECT_TRUE(programWindows().isEmpty()) << "nothing could be read";

    // The next drag-select, in xterm, shows its bar from PRIMARY at once.
    QElapsedTimer clock;
    expectBarFor(
        [&] {
            dragSelect(xterm.cell(0), xterm.cell(12));
            clock.start();
        },
        kXtermLine.left(12), "xterm while the editor is stopped");
    EXPECT_LT(clock.elapsed(), 1500);

    // Once it runs again, the editor is read as before.
    ASSERT_EQ(::kill(pid_t(editor.processId()), SIGCONT), 0);
    expectBarFor([&] { editor.dragSelect(9, 24); }, kEditorText.mid(9, 15), "the editor after it runs again");
}

TEST_F(GtkEditorTest, SigtermEndsTheProgramInTimeWhileTheEditorDoesNotAnswer)
{
    GtkEditorProgram editor(kEditorText);
    // Outside the selection made before it stops: a press inside would drag that text away.
    const QPoint from = editor.characterBox(25).topLeft() + QPoint(1, 8);
    const QPoint to = editor.characterBox(40).topLeft() + QPoint(1, 8);
    XtermProgram xterm(kXtermLine);
    // SIGTERM while the first-drag probes wait for the stopped editor, and while the capture does.
    for (const int afterDragStartMs : {70, 500}) {
        SCOPED_TRACE(afterDragStartMs);
        startProgram();
        waitUntilReady(xterm);
        stopTheEditorWithTheFocus(editor);
        QProcess drag;
        drag.start(QStringLiteral("xdotool"), dragSelectArguments(from, to));
        QTest::qWait(afterDragStartMs);
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
        EXPECT_TRUE(program.waitForFinished(5000));
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        drag.waitForFinished();
        ASSERT_EQ(::kill(pid_t(editor.processId()), SIGCONT), 0);
    }
}

} // namespace
