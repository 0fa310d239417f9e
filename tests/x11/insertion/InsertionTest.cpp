// Typing and pasting into real X programs, with the focus taken back first.
#include "x11/capture/X11Fixture.h"
#include "x11/target/ClipboardOwner.h"
#include "x11/target/X11TestPrograms.h"

#include "answer/AnswerActions.h"
#include "answer/TextInsertion.h"
#include "base/ProcessStatus.h"
#include "fakes/FakeNoteStore.h"
#include "fakes/FakeSharePicker.h"
#include "platform/Paths.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/X11Selection.h"
#include "support/LogCapture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/x11/XlibSupport.h"
#include <X11/keysym.h>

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
        "Grüße, é ß — жизнь 中文 😀 👩‍💻 second part\twith a tab ~`^\"'{}");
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

// A shell without bracketed paste (dash, or any shell in a terminal no table knows) runs every pasted
// line at once: an answer of several lines is only left on the clipboard, and the pop-up says so.
TEST_F(InsertionTest, AnAnswerOfSeveralLinesRunsNothingInATerminalAndStaysOnTheClipboard)
{
    struct Case {
        const char* name;
        QString windowClass;
        QString shell;
    };
    const QList<Case> cases{
        {"xterm running dash", QStringLiteral("XTerm"), QStringLiteral("dash -i")},
        {"a terminal no table knows, running bash", QStringLiteral("Unlisted"),
         QStringLiteral("bash --norc --noprofile -i")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir marks;
        XtermProgram shell(QString(), c.windowClass, QStringLiteral("cd \"$HOME\" && exec ") + c.shell);
        const FrontmostApplication source = identity.frontmostApplication();
        ASSERT_EQ(source.window, shell.window());
        accessibility.setInsertionTarget(source);
        QTest::qWait(1000); // the prompt
        const QString lines = QStringLiteral("touch %1/one\ntouch %1/two\ntouch %1/three").arg(marks.path());
        const std::optional<QString> answer = QStringLiteral("```\n") + lines + QStringLiteral("\n```\n");
        FakeSharePicker picker;
        FakeNoteStore notes;
        QString notice;
        bool closed = false;
        AnswerActions actions({services.clipboard, picker, notes, accessibility, [](const QString&) {},
                               [&] { closed = true; }, [&](const QString& shown) { notice = shown; },
                               [](const QString&) {}},
                              QStringLiteral("the selection"), [&] { return answer; });

        actions.replaceSelection();

        ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.isEmpty(); }, 5000));
        EXPECT_EQ(notice, QStringLiteral("Copied — paste it in the terminal yourself"));
        EXPECT_FALSE(closed);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), lines);

        // Nor does the insertion itself give the terminal a line break, whatever asks it.
        insertOffTheGuiThread([&] { EXPECT_FALSE(accessibility.pasteText(lines)); });
        insertOffTheGuiThread([&] { EXPECT_FALSE(accessibility.typeText(lines)); });
        QTest::qWait(1500);
        EXPECT_TRUE(QDir(marks.path()).entryList(QDir::Files).isEmpty()) << "no line ran";
        EXPECT_EQ(QGuiApplication::clipboard()->text(), lines) << "the answer stays on the clipboard";
        EXPECT_TRUE(shell.isRunning());
    }
}

// Another terminal emulator, which asks before it pastes lines (xfce4-terminal): the answer is never
// pasted, so its confirmation never shows, and the clipboard keeps the answer rather than the user's
// old text.
TEST_F(InsertionTest, AnAnswerOfSeveralLinesIsLeftOnTheClipboardForXfce4Terminal)
{
    if (!Xfce4TerminalProgram::isInstalled())
        GTEST_SKIP() << "xfce4-terminal is not installed";
    QTemporaryDir marks;
    Xfce4TerminalProgram terminal(QStringLiteral("cd \"$HOME\" && exec dash -i"));
    const FrontmostApplication source = identity.frontmostApplication();
    ASSERT_EQ(source.window, terminal.window());
    EXPECT_TRUE(identity.isTerminal(source)) << source.applicationId.toStdString();
    accessibility.setInsertionTarget(source);
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's old text"));
    QTest::qWait(1000); // the prompt
    const QString lines = QStringLiteral("touch %1/one\ntouch %1/two\ntouch %1/three").arg(marks.path());
    const std::optional<QString> answer = QStringLiteral("```\n") + lines + QStringLiteral("\n```\n");
    FakeSharePicker picker;
    FakeNoteStore notes;
    QString notice;
    AnswerActions actions({services.clipboard, picker, notes, accessibility, [](const QString&) {}, [] {},
                           [&](const QString& shown) { notice = shown; }, [](const QString&) {}},
                          QStringLiteral("the selection"), [&] { return answer; });

    actions.replaceSelection();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.isEmpty(); }, 5000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), lines);
    QTest::qWait(1500);
    EXPECT_TRUE(QDir(marks.path()).entryList(QDir::Files).isEmpty()) << "no line ran";

    // One line is pasted, with its clipboard chord, and runs on Return only.
    const QString mark = marks.path() + QStringLiteral("/ran");
    insertOffTheGuiThread([&] { EXPECT_TRUE(accessibility.pasteText(QStringLiteral("touch ") + mark)); });
    QTest::qWait(1000);
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), lines) << "the clipboard comes back";
    xdotool({"key", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(mark); }, 5000));
    EXPECT_TRUE(terminal.isRunning());
}

// One line goes in as a paste the shell only runs on Return, in a terminal no table knows too (as a
// paste of the selection: a bare Ctrl+V would be a quoted insert there).
TEST_F(InsertionTest, OneLinePastedIntoAnUnlistedTerminalRunsOnlyWhenTheUserPressesReturn)
{
    QTemporaryDir marks;
    XtermProgram shell(QString(), QStringLiteral("Unlisted"),
                       QStringLiteral("cd \"$HOME\" && exec bash --norc --noprofile -i"));
    const FrontmostApplication source = identity.frontmostApplication();
    ASSERT_EQ(source.window, shell.window());
    ASSERT_TRUE(identity.isTerminal(source)) << "its process holds a pseudo-terminal";
    accessibility.setInsertionTarget(source);
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's selection"), QClipboard::Selection);
    QTest::qWait(1000); // the prompt
    const QString mark = marks.path() + QStringLiteral("/ran");

    insertOffTheGuiThread([&] { EXPECT_TRUE(accessibility.pasteText(QStringLiteral("touch ") + mark)); });
    QTest::qWait(1000);
    EXPECT_FALSE(QFile::exists(mark)) << "nothing ran";
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("the user's selection"))
        << "the selection comes back";

    xdotool({"key", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(mark); }, 5000)) << "Return runs the line";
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

TEST_F(InsertionTest, NothingIsTypedWhenTheClipboardOwnerNeverAnswers)
{
    TargetProgram target;
    takeAsSource(target);
    X11Connection silent;
    XSetSelectionOwner(silent.display(), silent.atom("CLIPBOARD"), silent.window(), CurrentTime);
    XSync(silent.display(), False);
    LogCapture log;

    insertOffTheGuiThread([&] { EXPECT_FALSE(accessibility.pasteText(QStringLiteral("never\ntyped"))); });

    QTest::qWait(500);
    EXPECT_EQ(target.text(), QString());
    EXPECT_TRUE(log.contains(QStringLiteral("Couldn't save the clipboard; nothing inserted")));
    EXPECT_EQ(XGetSelectionOwner(silent.display(), silent.atom("CLIPBOARD")), silent.window());
}

// A paste takes the clipboard: only one that comes back whole may be taken. The pop-up then says the
// answer could not be inserted.
TEST_F(InsertionTest, NothingIsPastedWhenTheClipboardCannotBeSavedWhole)
{
    TargetProgram target;
    takeAsSource(target);
    QString text;
    while (text.size() < 300)
        text += QStringLiteral("Long enough to be pasted %1. ").arg(text.size());
    ASSERT_EQ(insertionMethodFor(text), InsertionMethod::paste);

    for (const ClipboardSetup& setup : clipboardsNotSavedWhole()) {
        SCOPED_TRACE(setup.name);
        target.setText({});
        ClipboardOwner owner(setup.formats, setup.alsoOffered);
        LogCapture log;
        insertOffTheGuiThread([&] { EXPECT_FALSE(accessibility.pasteText(text)); });
        EXPECT_TRUE(log.contains(QStringLiteral("Couldn't save the clipboard; nothing inserted")));
        EXPECT_TRUE(owner.owns());
        EXPECT_EQ(target.text().toStdString(), "");
    }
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

// Run by the test below in a process of its own: types into the window QUILLMOTH_TYPING_WINDOW until it
// is killed.
TEST(TypingChild, TypesUntilKilled)
{
    const WindowId window = qEnvironmentVariable("QUILLMOTH_TYPING_WINDOW").toULongLong();
    if (window == 0)
        GTEST_SKIP() << "only as the child of KilledWhileTypingLeavesTheKeyboardWhole";
    X11KeySynthesizer keys;
    ASSERT_TRUE(keys.activateWindow(window));
    for (;;) {
        for (const char32_t character : U"Ab中文Жё ")
            keys.typeCharacter(character, 5ms);
    }
}

TEST_F(InsertionTest, KilledWhileTypingLeavesTheKeyboardWholeOnceItStartsAgain)
{
    TargetProgram target;
    target.focus(QStringLiteral("editor"));
    X11Connection x;
    const std::vector<KeySym> layout = keyboardMapping(x.display());

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        target.setText(QString());
        target.focus(QStringLiteral("editor"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLMOTH_TYPING_WINDOW"), QString::number(target.window()));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TypingChild.*")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return target.text().size() >= 20 + 7 * round; }, 20000));
        QTest::qWait(3 * round); // killed at a different moment of a key each time
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(5000));

        QTest::qWait(100); // a key held back by the server comes up on its own
        EXPECT_FALSE(anyKeyDown(x.display())) << "no key left down";
        X11KeySynthesizer started; // as the next start makes it
        EXPECT_EQ(keyboardMapping(x.display()), layout) << "every remapped keycode put back";
    }
}

// The journal of remapped keys that a run keeps for `display`, in the temporary folder of this user.
QString journalPath(Display* display)
{
    return Paths::temporaryDirectory() + QStringLiteral("/remapped-keys-")
        + QString::fromLocal8Bit(DisplayString(display)).replace(u'/', u'_');
}

void writeJournal(Display* display, const QByteArray& lines)
{
    QFile journal(journalPath(display));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
    journal.write(lines);
}

std::vector<KeySym> mappingOf(Display* display, KeyCode keycode)
{
    int perKeycode = 0;
    KeySym* keysyms = XGetKeyboardMapping(display, keycode, 1, &perKeycode);
    std::vector<KeySym> row(keysyms, keysyms + perKeycode);
    XFree(keysyms);
    return row;
}

// Keycodes of the layout that map to nothing, as the program finds them for the characters it lacks.
std::vector<KeyCode> spareKeycodes(Display* display)
{
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    std::vector<KeyCode> spares;
    for (int keycode = first; keycode <= last; ++keycode) {
        const std::vector<KeySym> row = mappingOf(display, KeyCode(keycode));
        if (std::all_of(row.begin(), row.end(), [](KeySym keysym) { return keysym == NoSymbol; }))
            spares.push_back(KeyCode(keycode));
    }
    return spares;
}

// As the program maps a spare keycode to a character the layout lacks.
void mapAsTheProgramDoes(Display* display, KeyCode keycode, KeySym keysym)
{
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(display, keycode, 2, both, 1);
    XSync(display, False);
}

void unmap(Display* display, KeyCode keycode)
{
    KeySym nothing[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(display, keycode, 2, nothing, 1);
    XSync(display, False);
}

// The id of a process that has ended and been reaped.
qint64 endedProcess()
{
    QProcess ended;
    ended.start(QStringLiteral("true"));
    EXPECT_TRUE(ended.waitForStarted(5000));
    const qint64 pid = ended.processId();
    EXPECT_TRUE(ended.waitForFinished(5000));
    return pid;
}

// A journal left by a run that ended may name keycodes the layout has given keys of its own since
// (another layout loaded, a journal of a session before): only a keycode that still holds just what
// the program sets is unmapped, never a key the user types with.
TEST_F(InsertionTest, AJournalLeftBehindUndoesOnlyWhatTheProgramItselfSet)
{
    X11Connection x;
    Display* display = x.display();
    const KeyCode a = XKeysymToKeycode(display, XK_a);
    const std::vector<KeySym> aBefore = mappingOf(display, a);
    const std::vector<KeyCode> spares = spareKeycodes(display);
    ASSERT_GE(spares.size(), 2u);
    const KeySym han = 0x1004e2d; // 中
    const KeySym ya = XK_Cyrillic_ya;
    mapAsTheProgramDoes(display, spares[0], han);
    KeySym relaid[2] = {ya, XK_Cyrillic_YA}; // a layout's key, its first keysym the journal's
    XChangeKeyboardMapping(display, spares[1], 2, relaid, 1);
    XSync(display, False);
    const std::vector<KeySym> relaidBefore = mappingOf(display, spares[1]);

    // As an earlier version wrote it: the process id alone.
    writeJournal(display,
                 QByteArray::number(endedProcess()) + "\n" + QByteArray::number(a) + " "
                     + QByteArray::number(qulonglong(XK_a)) + "\n" + QByteArray::number(spares[0]) + " "
                     + QByteArray::number(qulonglong(han)) + "\n" + QByteArray::number(spares[1]) + " "
                     + QByteArray::number(qulonglong(ya)) + "\n");
    X11KeySynthesizer started; // as the next start makes it

    EXPECT_EQ(mappingOf(display, a), aBefore) << "the layout's 'a' is left as it is";
    EXPECT_EQ(mappingOf(display, spares[1]), relaidBefore) << "a key of a layout is left as it is";
    const std::vector<KeySym> undone = mappingOf(display, spares[0]);
    EXPECT_TRUE(std::all_of(undone.begin(), undone.end(), [](KeySym keysym) { return keysym == NoSymbol; }))
        << "the program's own mapping is undone";
    EXPECT_FALSE(QFileInfo::exists(journalPath(display)));
    unmap(display, spares[1]);
}

// Run by the test below in a process of its own: types a character the layout lacks, and ends at
// once, its keycode still remapped.
TEST(RemappingChild, EndsWithAKeyRemapped)
{
    if (!qEnvironmentVariableIsSet("QUILLMOTH_END_REMAPPED"))
        GTEST_SKIP() << "only as the child of AZombieOwnerDoesNotKeepTheKeymapChanged";
    X11KeySynthesizer keys;
    keys.typeCharacter(U'中', 0ms);
    std::_Exit(0);
}

// A run that crashed is a zombie until its parent reaps it, which may be long after the next start.
TEST_F(InsertionTest, AZombieOwnerDoesNotKeepTheKeymapChanged)
{
    X11Connection x;
    const std::vector<KeySym> layout = keyboardMapping(x.display());
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const char* arguments[] = {program.constData(), "--gtest_filter=RemappingChild.*", nullptr};
    std::vector<QByteArray> environment;
    for (const QString& variable : QProcessEnvironment::systemEnvironment().toStringList())
        environment.push_back(variable.toLocal8Bit());
    environment.push_back("QUILLMOTH_END_REMAPPED=1");
    std::vector<char*> variables;
    for (QByteArray& variable : environment)
        variables.push_back(variable.data());
    variables.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(
        posix_spawn(&child, program.constData(), nullptr, nullptr, const_cast<char**>(arguments), variables.data()), 0);
    // Not reaped: it stays a zombie.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<ProcessStatus> status = ProcessStatus::of(child);
            return status && status->state == 'Z';
        },
        20000));
    ASSERT_NE(keyboardMapping(x.display()), layout) << "the child left a keycode remapped";
    ASSERT_TRUE(QFileInfo::exists(journalPath(x.display())));

    X11KeySynthesizer started;
    EXPECT_EQ(keyboardMapping(x.display()), layout);
    EXPECT_FALSE(QFileInfo::exists(journalPath(x.display())));
    ::waitpid(child, nullptr, 0);
}

// A journal's owner is told by its start time too: a process that took the id of one that ended is
// not the owner. A journal without a start time (an earlier version's) keeps a running owner's keys.
TEST_F(InsertionTest, AJournalIsUndoneOnlyWhenItsOwnerHasEnded)
{
    X11Connection x;
    Display* display = x.display();
    const std::vector<KeyCode> spares = spareKeycodes(display);
    ASSERT_FALSE(spares.empty());
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    const std::optional<ProcessStatus> status = ProcessStatus::of(running.processId());
    ASSERT_TRUE(status);
    const QByteArray pid = QByteArray::number(running.processId());

    const struct {
        const char* owner;
        QByteArray header;
        bool undone;
    } cases[] = {
        {"a later process with the same id", pid + "\nstarted " + QByteArray::number(status->startTime + 1) + "\n",
         true},
        {"the running owner", pid + "\nstarted " + QByteArray::number(status->startTime) + "\n", false},
        {"a running owner of an earlier version", pid + "\n", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.owner);
        mapAsTheProgramDoes(display, spares[0], XK_Cyrillic_ya);
        writeJournal(display,
                     each.header + QByteArray::number(spares[0]) + " " + QByteArray::number(qulonglong(XK_Cyrillic_ya))
                         + "\n");
        X11KeySynthesizer started;
        EXPECT_EQ(mappingOf(display, spares[0]).front() == NoSymbol, each.undone);
        EXPECT_EQ(QFileInfo::exists(journalPath(display)), !each.undone);
        QFile::remove(journalPath(display));
        unmap(display, spares[0]);
    }
    running.kill();
    running.waitForFinished();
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
