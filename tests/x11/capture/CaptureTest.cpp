// Selections made with the mouse in real X programs, read back through both routes.
#include "x11/capture/X11Fixture.h"
#include "x11/target/ClipboardOwner.h"
#include "x11/target/X11TestPrograms.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selection.h"
#include "shared/SettingsKeys.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <thread>

#include "platform/x11/XlibSupport.h"

namespace {

using CaptureTest = X11Fixture;

std::optional<ClipboardSnapshot> clipboardNow()
{
    X11Connection connection;
    // Each snapshot uses a fresh connection and keeps every format of CLIPBOARD, so two snapshots
    // can be compared with == byte for byte; nullopt means the save failed within 3 s.
    return X11Selection::save(connection, connection.atom("CLIPBOARD"), deadlineIn(std::chrono::seconds(3)));
}

bool clipboardOwnedBy(WindowId window)
{
    X11Connection connection;
    // The owner is compared by client rather than by window, so a clipboard held by another window
    // of the target's program still counts as the target's.
    return connection.sameClient(XGetSelectionOwner(connection.display(), connection.atom("CLIPBOARD")), window);
}

TEST_F(CaptureTest, TrustedOnTheTestServer)
{
    EXPECT_TRUE(accessibility.isProcessTrusted());
}

TEST_F(CaptureTest, PromptTellsHowToGetAnX11SessionAndTheAccessibilityBus)
{
    QString shown;
    // The zero timer fires once the prompt's modal event loop is running; it reads both texts,
    // saves a picture of the prompt to the temp directory and accepts it so that promptForTrust()
    // returns.
    QTimer::singleShot(0, [&] {
        auto* prompt = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        shown = prompt->text() + u'\n' + prompt->informativeText();
        prompt->grab().save(QDir::temp().filePath(QStringLiteral("quillmoth-x11-session-prompt.png")));
        prompt->accept();
    });
    backend.promptForTrust();
    EXPECT_TRUE(shown.contains(QStringLiteral("X11 (Xorg) session"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("toolkit-accessibility true"))) << shown.toStdString();
}

TEST_F(CaptureTest, TargetSelectionIsReadExactlyByBothRoutesAndTheClipboardIsKept)
{
    TargetProgram target;
    const QString line = QStringLiteral("Grüße — naïve café, ☃ 中文 and https://example.org/ö?q=1 end");
    target.setText(line + QStringLiteral("\nsecond line"));
    target.focus(QStringLiteral("editor"));
    // The selection stops just before " end", so it covers everything from the first character up
    // to the URL included.
    const QString expected = line.left(line.indexOf(QStringLiteral(" end")));
    dragSelect(target.point(0), target.point(int(expected.size())));
    ASSERT_EQ(target.selectedText(), expected);
    target.ownClipboard();
    const std::optional<ClipboardSnapshot> before = clipboardNow();
    // The target's clipboard has at least four formats, which the byte-for-byte comparison at the
    // end covers.
    ASSERT_TRUE(before && before->owned && before->formats.size() >= 4);

    // No direct reading is asked for, so the capture takes route B; the drag has just made
    // PRIMARY, so no copy is needed.
    const std::optional<SelectedTextContext> fresh = captureNow(std::nullopt);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->Text, expected) << "route B, from the PRIMARY selection the drag just made";
    EXPECT_TRUE(clipboardOwnedBy(target.window())) << "no copy was needed";

    // Someone else's PRIMARY selection: route A has to ask the accessibility bus, route B has to
    // make the target copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"), QClipboard::Selection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibility.focusedElementSupportsSelectedText(); }, 5000))
        << "the target is on the accessibility bus";
    const std::optional<SelectedTextContext> direct = captureNow(true);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->Text, expected) << "route A, through the accessibility bus";
    // The URL is taken out of the selected text; the trailing " end" is not selected, so it is not
    // part of the URL.
    EXPECT_EQ(direct->URLs, QStringList{QStringLiteral("https://example.org/ö?q=1")});

    // PRIMARY still holds "elsewhere", so route B must send Ctrl+C and read the clipboard.
    const std::optional<SelectedTextContext> copied = captureNow(std::nullopt);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->Text, expected) << "route B, through Ctrl+C and the clipboard";
    EXPECT_EQ(copied->BundleID, direct->BundleID);
    // The clipboard now belongs to whoever restored it, no longer to the target.
    EXPECT_FALSE(clipboardOwnedBy(target.window())) << "the copy was made, and its clipboard replaced";

    const std::optional<ClipboardSnapshot> after = clipboardNow();
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *before) << "every clipboard format comes back byte for byte";
    const QMimeData* seen = QGuiApplication::clipboard()->mimeData();
    // These are the formats ownClipboard() put on the clipboard before the capture.
    EXPECT_EQ(seen->html(), QStringLiteral("<p>before: <b>HTML</b></p>"));
    EXPECT_EQ(seen->text(), QStringLiteral("before: plain text ✓"));
    EXPECT_TRUE(seen->data(QStringLiteral("image/png")).startsWith("\x89PNG"));
}

TEST_F(CaptureTest, ATextFieldIsCopiedWherePrimaryIsEmptyAndTheClipboardComesBack)
{
    TargetProgram target;
    target.setFieldText(QStringLiteral("A line field's text"));
    target.focus(QStringLiteral("field"));
    // Ctrl+A selects the field's text without a drag, and the next line takes the clipboard so
    // that its restoration can be checked.
    xdotool({"key", "ctrl+a"});
    target.ownClipboard();
    const std::optional<ClipboardSnapshot> before = clipboardNow();
    ASSERT_TRUE(before && before->owned);
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibility.focusedElementSupportsSelectedText(); }, 5000))
        << "the target is on the accessibility bus";

    // Each trigger must end in the same copy, and each must give the clipboard back equal to the
    // snapshot taken before.
    for (const SelectionTrigger trigger :
         {SelectionTrigger::drag, SelectionTrigger::keys, SelectionTrigger::shortcut}) {
        // With PRIMARY empty, nothing can be read from it, so every pass has to copy.
        emptyPrimary();
        const std::optional<SelectedTextContext> copied = captureNow(std::nullopt, trigger);
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->Text, QStringLiteral("A line field's text")) << "through Ctrl+C";
        EXPECT_EQ(clipboardNow(), before);
    }
}

// A copy takes the clipboard: only one that comes back whole may be taken. Without the copy, the
// shortcut reads the PRIMARY selection the application owns, and finds nothing where it owns none.
TEST_F(CaptureTest, AClipboardThatCannotBeSavedWholeIsNeverTakenByACopy)
{
    TargetProgram target;
    const QString text = QStringLiteral("Copied only where the clipboard comes back");
    target.setText(text);
    target.focus(QStringLiteral("editor"));
    xdotool({"key", "ctrl+a"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibility.focusedElementSupportsSelectedText(); }, 5000))
        << "the target is on the accessibility bus";

    // Each setup is a clipboard whose contents clipboardNow() cannot save whole; the capture must
    // then refuse to copy rather than lose them.
    for (const ClipboardSetup& setup : clipboardsNotSavedWhole()) {
        SCOPED_TRACE(setup.name);
        emptyPrimary();
        ClipboardOwner owner(setup.formats, setup.alsoOffered);
        LogCapture log;
        const std::optional<SelectedTextContext> context = captureNow(std::nullopt, SelectionTrigger::shortcut);
        ASSERT_TRUE(context);
        EXPECT_TRUE(context->Text.isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Couldn't save the clipboard; the selection was not copied")));
        // The owner still holds the clipboard, so no Ctrl+C reached the target.
        EXPECT_TRUE(owner.owns()) << "a copy would have given the clipboard to the target";
    }

    // The target's PRIMARY selection, older than a fresh one: the shortcut reads it instead.
    xdotool({"key", "ctrl+a"});
    // After 3.2 s the target's PRIMARY is older than the 3 s in which a keys selection counts as
    // fresh, so the text read below comes from the shortcut reading the application's PRIMARY.
    QTest::qWait(3200);
    // The first of the setups that cannot be saved, this time without extra offered formats, so a
    // copy is still refused.
    ClipboardOwner owner(clipboardsNotSavedWhole().first().formats);
    const std::optional<SelectedTextContext> context = captureNow(std::nullopt, SelectionTrigger::shortcut);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->Text.toStdString(), text.toStdString());
    EXPECT_TRUE(owner.owns());
}

// The accessibility bus is held to the cap of every selection read: a larger selection is refused,
// whether it has more characters than the cap has bytes or only more bytes.
TEST_F(CaptureTest, AnAccessibleSelectionLargerThanTheCapIsRefused)
{
    TargetProgram target;
    target.focus(QStringLiteral("editor"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibility.focusedElementSupportsSelectedText(); }, 5000))
        << "the target is on the accessibility bus";
    const qint64 mib = 1024 * 1024;
    struct Case {
        const char* name;
        QString line;
        qint64 bytes;
        bool read;
    };
    // The cap lies between 3 and 5 MiB; the third case has about 2.5 Mi characters, fewer than the
    // cap has bytes, but over 5 MiB of UTF-8.
    const Case cases[] = {
        {"3 MiB, within the cap", QStringLiteral("a line of plain text, one byte a character\n"), 3 * mib, true},
        {"5 MiB of one-byte characters", QStringLiteral("a line of plain text, one byte a character\n"), 5 * mib,
         false},
        {"5 MiB of two-byte characters, fewer than the cap", QStringLiteral("жжжжжжжжжжжжжжжжжжжжжжжжжжжжж\n"), 5 * mib,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        // One more line than fit in the byte count, so the text just passes it; the first line is
        // 43 bytes, so 3 MiB gives 3145728 / 43 = 73156 plus 1, which is 73157 lines or 3145751
        // bytes.
        const qint64 lines = c.bytes / c.line.toUtf8().size() + 1;
        // Reserved in UTF-16 units, which is what QString counts, not in bytes.
        text.reserve(qsizetype(lines * c.line.size()));
        for (qint64 i = 0; i < lines; ++i)
            text += c.line;
        target.setText(text);
        xdotool({"key", "ctrl+a"});
        // The whole text is selected before the bus is asked for it.
        ASSERT_EQ(target.selectedText().size(), text.size());

        // The long timeout leaves the target time to hand over several MiB, so a missing answer
        // means a refusal rather than a timeout.
        const std::optional<QString> selected = services.atSpi.selectedText(target.window(), std::chrono::seconds(20));
        EXPECT_EQ(selected.has_value(), c.read);
        if (selected && c.read) {
            EXPECT_TRUE(*selected == text);
        }
    }

    emptyPrimary(); // the capture would read it next, in a time of the target's own
    LogCapture log;
    // The last case, over the cap, is still selected, so the direct reading is refused and the
    // capture ends with empty text.
    const std::optional<SelectedTextContext> context = captureNow(true);
    ASSERT_TRUE(context);
    EXPECT_TRUE(context->Text.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("[INFO] couldn't get the selected text")));
}

TEST_F(CaptureTest, NoCopyChordWhileTheUserHoldsAKey)
{
    TargetProgram target;
    target.setText(QStringLiteral("Held down"));
    target.focus(QStringLiteral("editor"));
    xdotool({"key", "ctrl+a"});
    emptyPrimary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibility.focusedElementSupportsSelectedText(); }, 5000));
    LogCapture log;

    // Shift is held through the capture, so a shortcut capture must not send its copy chord.
    xdotool({"keydown", "shift"});
    const std::optional<SelectedTextContext> context = captureNow(std::nullopt, SelectionTrigger::shortcut);
    xdotool({"keyup", "shift"});

    ASSERT_TRUE(context);
    EXPECT_TRUE(context->Text.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Keys are held down; the selection was not copied")));
    // A chord typed with Shift held could have changed the editor's text.
    EXPECT_EQ(target.text(), QStringLiteral("Held down")) << "no chord went in with Shift";
}

TEST_F(CaptureTest, XtermSelectionIsReadByBothRoutesAndItsProgramKeepsRunning)
{
    const QString line = QStringLiteral("echo 'naïve ☃' | wc -c # xterm line");
    XtermProgram xterm(line + QStringLiteral(" <- not selected"));
    dragSelect(xterm.cell(0), xterm.cell(int(line.size()))); // xterm ends before the cell under the pointer
    const auto settle = [] { QTest::qWait(300); };           // an interrupt would end sleep, and xterm with it

    const std::optional<SelectedTextContext> direct = captureNow(true);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->Text.toStdString(), line.toStdString());
    // The application id is xterm's own, found from its window.
    EXPECT_EQ(direct->BundleID, QStringLiteral("debian-xterm"));

    const std::optional<SelectedTextContext> copied = captureNow(std::nullopt);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->Text.toStdString(), line.toStdString());
    settle();
    EXPECT_TRUE(xterm.isRunning());

    // Nothing of xterm's selected: still no interrupt, just no text.
    QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"), QClipboard::Selection);
    const std::optional<SelectedTextContext> nothing = captureNow(std::nullopt);
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->Text.isEmpty());
    settle();
    EXPECT_TRUE(xterm.isRunning());
}

TEST_F(CaptureTest, XtermSelectionMadeByTheGestureIsReadAtOnceWithoutAKey)
{
    const QString line = QStringLiteral("printf 'fresh' # selected by this gesture");
    XtermProgram xterm(line + QStringLiteral(" <- not selected"));
    QList<std::chrono::milliseconds> waits;
    // The last argument receives each wait the capture asks for, so the test can check whether the
    // capture waited and for how long.
    SelectionCapture capture{accessibility, identity, services.reader, settings,
                             [&waits](std::chrono::milliseconds wait) { waits.append(wait); }};
    X11Connection clock;
    // Server time taken before the drag, so xterm takes PRIMARY after the gesture began.
    const EventTime gestureStart = EventTime(clock.serverTime());
    dragSelect(xterm.cell(0), xterm.cell(int(line.size())));
    const std::optional<ClipboardSnapshot> clipboardBefore = clipboardNow();

    const std::optional<SelectedTextContext> direct = capture.captureHere(false, SelectionTrigger::drag, gestureStart);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->Text.toStdString(), line.toStdString());
    EXPECT_TRUE(waits.isEmpty()) << "xterm's PRIMARY, taken after the gesture began, is read without the wait";

    // A later drag that selected nothing: the selection is not its own, so it waits for route B,
    // which does not take it either, however recent.
    const EventTime laterGesture = EventTime(clock.serverTime());
    const std::optional<SelectedTextContext> older = capture.captureHere(false, SelectionTrigger::drag, laterGesture);
    ASSERT_TRUE(older);
    // A single wait of 100 ms for route B, which then reads nothing.
    EXPECT_EQ(waits, QList<std::chrono::milliseconds>{std::chrono::milliseconds(100)});
    EXPECT_EQ(older->Text.toStdString(), "");

    // PRIMARY owned by another program since the gesture began: not xterm's to read directly.
    X11Connection elsewhereOwner;
    // CurrentTime lets the server stamp the ownership with its own time, which is after
    // gestureStart.
    XSetSelectionOwner(elsewhereOwner.display(), XA_PRIMARY, elsewhereOwner.window(), CurrentTime);
    // XSync makes sure the server has applied the new owner before the capture asks.
    XSync(elsewhereOwner.display(), False);
    waits.clear();
    const std::optional<SelectedTextContext> elsewhere = capture.captureHere(false, SelectionTrigger::drag,
                                                                             gestureStart);
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(elsewhere->Text.isEmpty());
    // The capture waits once for route B here too, and still finds no text.
    EXPECT_EQ(waits.size(), 1);

    EXPECT_EQ(clipboardNow(), clipboardBefore) << "no copy was made";
    QTest::qWait(300); // an interrupt would end sleep, and xterm with it
    EXPECT_TRUE(xterm.isRunning());
}

// A program takes PRIMARY a moment after the mouse-up that ended its selection: a reading given
// patience waits for it, one given none does not.
TEST_F(CaptureTest, ASelectionMadeAMomentLaterIsWaitedForOnlyWithPatience)
{
    using namespace std::chrono_literals;
    const QString line = QStringLiteral("made a moment later");
    XtermProgram xterm(line);
    const FrontmostApplication source = identity.frontmostApplication();
    X11Connection clock;
    const EventTime gestureStart = EventTime(clock.serverTime());
    X11SelectionReader& reader = services.reader;
    // Nothing is selected, so even with 300 ms of patience the reader finds no new selection.
    EXPECT_EQ(reader.readSelectionMadeSince(source, gestureStart, 300ms), std::nullopt) << "none is made";

    // The drag starts 200 ms later, on another thread, while the readings below are under way.
    std::thread later([&] {
        std::this_thread::sleep_for(200ms);
        dragSelect(xterm.cell(0), xterm.cell(int(line.size())));
    });
    // With no patience the reader returns at once, before the drag at 200 ms.
    EXPECT_EQ(reader.readSelectionMadeSince(source, gestureStart, 0ms), std::nullopt) << "not made yet";
    const std::optional<QString> made = reader.readSelectionMadeSince(source, gestureStart, 5000ms);
    // Joined before the check, so the drag has finished whether the reader returned early or late.
    later.join();
    EXPECT_EQ(made.value_or(QString()).toStdString(), line.toStdString());
}

// The target's editor keeps PRIMARY when a click empties its selection, as browsers do: after a drag
// neither route takes that older selection, however recent; the keys that select still may.
TEST_F(CaptureTest, AfterADragNeitherRouteTakesASelectionMadeBeforeIt)
{
    TargetProgram target;
    target.setText(QStringLiteral("Earlier words, then a click elsewhere"));
    target.focus(QStringLiteral("editor"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibility.focusedElementSupportsSelectedText(); }, 5000));
    const FrontmostApplication source = identity.frontmostApplication();
    X11SelectionReader& reader = services.reader;
    // The reading is never abandoned, so only the trigger and the times decide its result.
    const SelectionReader::Abandoned notAbandoned = [] { return false; };
    struct Case {
        const char* name;
        bool direct; // route A, else route B
        SelectionTrigger trigger;
        QString text;
    };
    // Route B takes the keys' PRIMARY only within 3 s of the selection: those cases come first.
    const QList<Case> cases{
        {"keys, copy route", false, SelectionTrigger::keys, QStringLiteral("Earlier words")},
        {"keys, direct reading", true, SelectionTrigger::keys, QStringLiteral("Earlier words")},
        {"drag, copy route", false, SelectionTrigger::drag, QString()},
        {"drag, direct reading", true, SelectionTrigger::drag, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Points 0 to 13 cover "Earlier words", the first 13 characters.
        dragSelect(target.point(0), target.point(13));
        ASSERT_EQ(target.selectedText(), QStringLiteral("Earlier words"));
        const QPoint elsewhere = target.point(30);
        // The click empties the selection, but the editor keeps owning PRIMARY with the old text.
        xdotool({"mousemove", QString::number(elsewhere.x()), QString::number(elsewhere.y()), "click", "1"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return target.selectedText().isEmpty(); }, 3000));
        X11Connection clock;
        // Taken after the click, so the selection still in PRIMARY is older than this gesture.
        const EventTime gestureStart = EventTime(clock.serverTime());

        // Route A reads directly; route B may copy, and is told never to give up.
        const SelectionReadResult read = c.direct
            ? reader.readSelectedText(source, c.trigger, gestureStart)
            : reader.copySelectedText(source, c.trigger, gestureStart, notAbandoned);
        // The keys cases read "Earlier words", the drag cases read nothing.
        EXPECT_EQ(read.text.value_or(QString()).toStdString(), c.text.toStdString());
    }
}

TEST_F(CaptureTest, ProbesSeeTheTargetsTextElements)
{
    TargetProgram target;
    target.setText(QStringLiteral("probe me"));
    target.focus(QStringLiteral("editor"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibility.focusedElementSupportsSelectedText(); }, 5000));

    const QPoint editor = target.center(QStringLiteral("editor"));
    xdotool({QStringLiteral("mousemove"), QString::number(editor.x()), QString::number(editor.y())});
    // Pointing at the editor makes the probe report a text element.
    EXPECT_EQ(accessibility.isTextElementUnderMouse(), true);

    const QPoint button = target.center(QStringLiteral("button"));
    xdotool({QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y())});
    // Over the button the element is found, but it is not text.
    const std::optional<AccessibleElement> underMouse = accessibility.elementUnderMouse().element;
    ASSERT_TRUE(underMouse);
    EXPECT_EQ(underMouse->role, AccessibleRole::button);
    EXPECT_EQ(accessibility.isTextElementUnderMouse(), false);
}

TEST_F(CaptureTest, RefusesExcludedApplicationsAndOurOwnWindow)
{
    TargetProgram target;
    const FrontmostApplication frontmost = identity.frontmostApplication();
    EXPECT_EQ(frontmost.window, target.window());
    ASSERT_FALSE(frontmost.applicationId.isEmpty());

    // With the frontmost application excluded, the capture gives no context at all.
    settings.setStringList(PlainSettings::ExcludedApps, {frontmost.applicationId});
    EXPECT_FALSE(captureNow(std::nullopt));
    // The exclusion is cleared so that the next refusal can only come from the window being this
    // program's own.
    settings.setStringList(PlainSettings::ExcludedApps, {});

    QWidget own;
    own.setWindowTitle(QStringLiteral("Quillmoth own window"));
    own.show();
    // --sync makes xdotool wait until the window is active before the capture looks.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(own.winId())});
    EXPECT_EQ(identity.frontmostApplication().applicationId, QStringLiteral("quillmothai"));
    EXPECT_FALSE(captureNow(std::nullopt));
}

} // namespace
