// Typing and pasting into real X programs, with the focus taken back first.
#include "x11/capture/X11Fixture.h"
#include "x11/target/X11TestPrograms.h"

#include "answer/TextInsertion.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selection.h"
#include "support/LogCapture.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <algorithm>
#include <vector>

#include "platform/x11/XlibSupport.h"

namespace {

using namespace std::chrono_literals;

class InsertionTest : public X11Fixture {
protected:
    // Runs `insert` off the GUI thread, as the answer pop-up does, and waits for it.
    void insertOffTheGuiThread(std::function<void()> insert)
    {
        QFuture<void> done = QtConcurrent::run(std::move(insert));
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 60000));
    }

    // Makes `target` the source of the next insertion, as a capture there would.
    void takeAsSource(TargetProgram& target)
    {
        target.focus(QStringLiteral("editor"));
        const FrontmostApplication source = identity.frontmostApplication();
        ASSERT_EQ(source.window, target.window());
        accessibility.setInsertionTarget(source);
    }
};

std::vector<KeySym> keyboardMapping(Display* display)
{
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perKeycode = 0;
    KeySym* keysyms = XGetKeyboardMapping(display, first, last - first + 1, &perKeycode);
    std::vector<KeySym> mapping(keysyms, keysyms + (last - first + 1) * perKeycode);
    XFree(keysyms);
    return mapping;
}

bool anyKeyDown(Display* display)
{
    char keys[32] = {};
    XQueryKeymap(display, keys);
    return std::any_of(std::begin(keys), std::end(keys), [](char bits) { return bits != 0; });
}

std::optional<ClipboardSnapshot> clipboardNow()
{
    X11Connection connection;
    return X11Selection::save(connection, connection.atom("CLIPBOARD"), deadlineIn(3s));
}

TEST_F(InsertionTest, TypedMixedTextArrivesExactlyAfterTheFocusIsTakenBack)
{
    TargetProgram target;
    takeAsSource(target);
    XtermProgram elsewhere(QStringLiteral("the focus is here now"));

    const QString text = QStringLiteral(
        "Grüße, é ß — жизнь 中文 😀 👩‍💻\nsecond line\twith a tab ~`^\"'{}");
    insertOffTheGuiThread([&] { accessibility.typeText(text); });

    // The key events and our question reach the target on different roads.
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.text() == text; }, 5000));
    EXPECT_EQ(target.text().toStdString(), text.toStdString());
    EXPECT_TRUE(elsewhere.isRunning());
}

TEST_F(InsertionTest, PastedLongTextArrivesExactlyAndTheClipboardComesBack)
{
    TargetProgram target;
    target.ownClipboard();
    const std::optional<ClipboardSnapshot> before = clipboardNow();
    ASSERT_TRUE(before && before->owned);
    takeAsSource(target);

    QString text;
    while (text.size() < 300)
        text += QStringLiteral("Pasted — ж 中 é %1. ").arg(text.size());
    insertOffTheGuiThread([&] { accessibility.pasteText(text); });

    EXPECT_TRUE(QTest::qWaitFor([&] { return target.text() == text; }, 5000));
    EXPECT_EQ(target.text().toStdString(), text.toStdString());
    EXPECT_EQ(clipboardNow(), before) << "every format, the image and the HTML included";
}

// The road of "Replace selected text": pasted or typed as the text asks.
void insertAsTheAnswerDoes(Accessibility& accessibility, const QString& text)
{
    if (insertionMethodFor(text) == InsertionMethod::paste)
        accessibility.pasteText(text);
    else
        accessibility.typeText(text);
}

TEST_F(InsertionTest, EveryKindOfLineBreakArrivesAsOneLineBreak)
{
    TargetProgram target;
    target.ownClipboard();
    const std::optional<ClipboardSnapshot> before = clipboardNow();
    takeAsSource(target);
    const QString text = QStringLiteral("a\r\nb\rc\nd");
    ASSERT_EQ(insertionMethodFor(text), InsertionMethod::paste) << "short, but it has line breaks";

    insertOffTheGuiThread([&] { insertAsTheAnswerDoes(accessibility, text); });

    EXPECT_TRUE(QTest::qWaitFor([&] { return target.text() == QStringLiteral("a\nb\nc\nd"); }, 5000));
    EXPECT_EQ(target.text().split(u'\n').size(), 4) << target.text().toStdString();
    EXPECT_EQ(clipboardNow(), before);
}

TEST_F(InsertionTest, LinesPastedIntoAShellInXtermRunOnlyWhenTheUserPressesReturn)
{
    QTemporaryDir marks;
    XtermProgram shell(QString(), QStringLiteral("XTerm"),
                       QStringLiteral("cd \"$HOME\" && exec bash --norc --noprofile -i"));
    const FrontmostApplication source = identity.frontmostApplication();
    ASSERT_EQ(source.window, shell.window());
    ASSERT_EQ(source.bundleID, QStringLiteral("debian-xterm"));
    accessibility.setInsertionTarget(source);
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's selection"), QClipboard::Selection);
    QTest::qWait(1000); // the prompt
    const QString mark = marks.path() + QStringLiteral("/ran-");
    const QString text = QStringLiteral("touch %1one\r\ntouch %1two\rtouch %1three\ntouch %1four").arg(mark);

    insertOffTheGuiThread([&] { insertAsTheAnswerDoes(accessibility, text); });
    QTest::qWait(1500);
    EXPECT_TRUE(QDir(marks.path()).entryList(QDir::Files).isEmpty()) << "no line ran";
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("the user's selection"))
        << "the selection comes back";

    xdotool({"key", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(marks.path()).entryList(QDir::Files).size() == 4; }, 5000))
        << "Return runs the four lines: they all arrived";
    EXPECT_TRUE(shell.isRunning());
}

TEST_F(InsertionTest, ACaptureAndAPasteTogetherLeaveTheUsersClipboard)
{
    TargetProgram target;
    target.ownClipboard();
    const std::optional<ClipboardSnapshot> before = clipboardNow();
    ASSERT_TRUE(before && before->owned);
    takeAsSource(target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibility.focusedElementSupportsSelectedText(); }, 5000));

    // The paste starts at different moments of the capture, which copies after 100 ms.
    for (const int pasteAfterMs : {0, 80, 100, 120, 140, 160, 180, 200}) {
        SCOPED_TRACE(pasteAfterMs);
        target.setText(QStringLiteral("Copied by the capture while the paste runs"));
        xdotool({"key", "ctrl+a"});
        emptyPrimary(); // the capture has to copy
        QFuture<std::optional<SelectedTextContext>> captured = services.capture.capture(std::nullopt,
                                                                                        SelectionTrigger::shortcut);
        QFuture<void> pasted = QtConcurrent::run([&] {
            QThread::msleep(pasteAfterMs);
            accessibility.pasteText(QStringLiteral("pasted\ntext"));
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return captured.isFinished() && pasted.isFinished(); }, 30000));
        EXPECT_EQ(clipboardNow(), before) << "neither put back the other's text";
    }
}

TEST_F(InsertionTest, PasteTypesInsteadWhenTheClipboardOwnerIsSilent)
{
    TargetProgram target;
    takeAsSource(target);
    X11Connection silent;
    XSetSelectionOwner(silent.display(), silent.atom("CLIPBOARD"), silent.window(), CurrentTime);
    XSync(silent.display(), False);
    LogCapture log;

    insertOffTheGuiThread([&] { accessibility.pasteText(QStringLiteral("typed instead")); });

    EXPECT_TRUE(QTest::qWaitFor([&] { return target.text() == QStringLiteral("typed instead"); }, 5000));
    EXPECT_EQ(target.text(), QStringLiteral("typed instead"));
    EXPECT_TRUE(log.contains(QStringLiteral("Couldn't save the clipboard")));
    EXPECT_EQ(XGetSelectionOwner(silent.display(), silent.atom("CLIPBOARD")), silent.window());
}

// Quitting while an answer is typed: the process ends a moment later, so the typing must end at
// once, with no key left down (a held Shift would stay held for the whole desktop) and no keycode
// left remapped for a character the layout lacks.
TEST_F(InsertionTest, StoppedTypingEndsAtOnceWithNoKeyDownAndTheLayoutPutBack)
{
    TargetProgram target;
    takeAsSource(target);
    X11Connection x;
    const std::vector<KeySym> layout = keyboardMapping(x.display());
    QString text;
    while (text.size() < 2000)
        text += QStringLiteral("Ab中 ");

    QFuture<void> typing = QtConcurrent::run([&] { accessibility.typeText(text); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.text().size() >= 8; }, 10000));
    services.keys.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return typing.isFinished(); }, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return typing.isFinished(); }, 30000));

    EXPECT_LT(target.text().size(), text.size());
    EXPECT_FALSE(anyKeyDown(x.display()));
    EXPECT_EQ(keyboardMapping(x.display()), layout);
}

TEST_F(InsertionTest, NothingIsInsertedWhenTheSourceWindowIsGone)
{
    WindowId gone = 0;
    {
        TargetProgram target;
        takeAsSource(target);
        gone = target.window();
    }
    XtermProgram other(QStringLiteral("must stay as it is"));
    LogCapture log;

    insertOffTheGuiThread([&] { accessibility.typeText(QStringLiteral("lost")); });

    EXPECT_EQ(accessibility.insertionTarget().window, gone);
    EXPECT_TRUE(log.contains(QStringLiteral("nothing inserted")));
    EXPECT_TRUE(other.isRunning());
}

} // namespace
