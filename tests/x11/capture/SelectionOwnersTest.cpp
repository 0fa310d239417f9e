// Selection owners that misbehave: silent, huge, or handing out bytes that are not UTF-8.
#include "platform/x11/AtSpiClient.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selection.h"
#include "platform/x11/X11SelectionKeeper.h"
#include "platform/x11/X11SelectionReader.h"
#include "x11/target/ClipboardOwner.h"
#include "x11/target/X11TestPrograms.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/x11/XlibSupport.h"

namespace {

using namespace std::chrono_literals;

// A client that takes PRIMARY and CLIPBOARD and then never answers a request.
class SilentOwner {
public:
    // Takes both selections and never reads its event queue, so every request sent to it goes
    // unanswered while the object lives.
    SilentOwner()
    {
        for (const Atom selection : {Atom(XA_PRIMARY), Atom(m_connection.atom("CLIPBOARD"))})
            XSetSelectionOwner(m_connection.display(), selection, m_connection.window(), CurrentTime);
        // XSync makes the ownership take effect before the constructor returns.
        XSync(m_connection.display(), False);
    }
    WindowId window() const { return m_connection.window(); }

private:
    X11Connection m_connection;
};

// Uses a fresh connection per call and gives up after 5 s. Empty means the clipboard could not be
// read as text.
std::optional<QString> clipboardText()
{
    X11Connection connection;
    return X11Selection::readText(connection, connection.atom("CLIPBOARD"), deadlineIn(5s));
}

TEST(SelectionOwners, SilentOwnerCostsNoMoreThanTheBoundedWaits)
{
    SilentOwner silent;
    X11Clipboard clipboard;
    QElapsedTimer timer;

    timer.start();
    // save() has to give up by its own deadline rather than wait for an answer that never comes.
    EXPECT_FALSE(clipboard.save()) << "a clipboard that cannot be saved is not to be touched";
    EXPECT_LT(timer.elapsed(), 4000);

    X11Connection connection;
    timer.restart();
    EXPECT_FALSE(X11Selection::readText(connection, XA_PRIMARY, deadlineIn(500ms)));
    // A 500 ms deadline with a 1500 ms bound leaves slack for the test machine.
    EXPECT_LT(timer.elapsed(), 1500);

    // Its PRIMARY selection, asked for its age and then for its text.
    AtSpiClient atSpi;
    X11SelectionReader reader(atSpi, clipboard);
    timer.restart();
    // The reader has to give up by its bounded waits. The 4 s limit leaves room for the waits
    // behind both the PRIMARY age query and the text read.
    EXPECT_FALSE(reader
                     .copySelectedText({QStringLiteral("org.example.Silent"), silent.window()},
                                       SelectionTrigger::shortcut, std::nullopt, [] { return false; })
                     .text);
    EXPECT_LT(timer.elapsed(), 4000);
}

TEST(SelectionOwners, ADirectReadFailsWhenTheProgramNeitherAnswersNorOwnsPrimary)
{
    SilentOwner other; // PRIMARY belongs to another program: the owner's process is not the program's
    XtermProgram program(QStringLiteral("no selection here"));
    AtSpiClient atSpi;
    X11Clipboard clipboard;
    X11SelectionReader reader(atSpi, clipboard);
    // The xterm does not own PRIMARY, and the silent owner is another process, so no source of
    // text is left.
    const SelectionReadResult result = reader.readSelectedText({QStringLiteral("org.example.Bare"), program.window()},
                                                               SelectionTrigger::shortcut, std::nullopt);
    EXPECT_TRUE(result.failed) << "the capture says it couldn't get the selected text";
    EXPECT_FALSE(result.text);
}

// A client that takes PRIMARY and answers each request with its number ("answer 1", ...), the first
// one late, on a thread of its own.
class LateFirstOwner {
public:
    // The constructor waits on the promise until the thread owns PRIMARY. `owning` is captured by
    // reference, but it is used only up to set_value, and the constructor does not return before
    // that.
    explicit LateFirstOwner(std::chrono::milliseconds firstDelay)
    {
        std::promise<void> owning;
        std::future<void> owned = owning.get_future();
        m_thread = std::thread([this, firstDelay, &owning] {
            X11Connection x;
            XSetSelectionOwner(x.display(), XA_PRIMARY, x.window(), CurrentTime);
            XSync(x.display(), False);
            owning.set_value();
            // Answers at most two requests. If none comes within 5 s the thread ends, so the join
            // in the destructor is bounded.
            for (int answered = 1; answered <= 2; ++answered) {
                XEvent event;
                if (!waitForEvent(x.display(), event, deadlineIn(5s),
                                  [](const XEvent& e) { return e.type == SelectionRequest; }))
                    return;
                // Only the first answer is delayed, by firstDelay.
                if (answered == 1)
                    std::this_thread::sleep_for(firstDelay);
                const XSelectionRequestEvent& request = event.xselectionrequest;
                const QByteArray text = "answer " + QByteArray::number(answered);
                // The answer is written onto the requestor's property with the requested target as
                // its type, as 8-bit data.
                XChangeProperty(x.display(), request.requestor, request.property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()));
                XEvent notify{};
                // Positional in XSelectionEvent order: type, serial, send_event, display,
                // requestor, selection, target, property, time.
                notify.xselection = {SelectionNotify,
                                     0,
                                     True,
                                     x.display(),
                                     request.requestor,
                                     request.selection,
                                     request.target,
                                     request.property,
                                     request.time};
                XSendEvent(x.display(), request.requestor, False, NoEventMask, &notify);
                XSync(x.display(), False);
            }
        });
        owned.wait();
    }
    ~LateFirstOwner() { m_thread.join(); }

private:
    std::thread m_thread;
};

TEST(SelectionOwners, ALateAnswerIsNotTakenForTheNextRequestsOnTheThreadsConnection)
{
    // The 700 ms delay outlasts the 300 ms deadline, so the first read gives up about 400 ms
    // before "answer 1" arrives.
    LateFirstOwner owner(700ms);
    EXPECT_FALSE(X11Selection::readText(X11Connection::ofThisThread(), XA_PRIMARY, deadlineIn(300ms)))
        << "the first answer comes too late";
    // The second read uses the same per-thread connection while the stale answer is still on its
    // way. It must take "answer 2", not the late "answer 1".
    const std::optional<QString> next = X11Selection::readText(X11Connection::ofThisThread(), XA_PRIMARY,
                                                               deadlineIn(3s));
    EXPECT_EQ(next, QStringLiteral("answer 2"));
}

// Appends lines numbered by the current length until it reaches `size` characters, so it may
// overshoot by up to one line. The em dash, check mark, Cyrillic and CJK characters make the UTF-8
// form several bytes per character.
QString linesOf(qsizetype size)
{
    QString text;
    text.reserve(size);
    while (text.size() < size)
        text += QStringLiteral("line %1 — ✓ ж 中\n").arg(text.size());
    return text;
}

TEST(SelectionOwners, TextUpToTheCapIsReadWholeAndALargerOneIsRefused)
{
    X11Clipboard clipboard;
    const QString large = linesOf(1024 * 1024); // some 3 MB of UTF-8, in pieces
    // Guards that the test text really stays under the reading cap.
    ASSERT_LT(large.toUtf8().size(), X11Selection::longestText);
    ASSERT_TRUE(clipboard.offerText(large));
    EXPECT_EQ(clipboardText(), large);

    // Four times the length of `large`, so it must lie over the cap that `large` stays under.
    const QString huge = linesOf(4 * 1024 * 1024);
    ASSERT_TRUE(clipboard.offerText(huge));
    X11Connection connection;
    // readTextReply tells "too large" apart from other failures through tooLarge, with no text in
    // either case.
    const X11Selection::TextReply refused = X11Selection::readTextReply(connection, connection.atom("CLIPBOARD"),
                                                                        deadlineIn(5s));
    EXPECT_TRUE(refused.tooLarge);
    EXPECT_FALSE(refused.text);
}

qsizetype threadCount()
{
    // Counts the entries of /proc/self/task, one per thread of this process on Linux.
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// A keeper is made at start: it costs no thread and no connection until a selection is first held.
TEST(SelectionOwners, KeeperStartsWhenASelectionIsFirstHeld)
{
    const qsizetype atStart = threadCount();
    {
        X11SelectionKeeper unused;
        // A keeper that has never held anything has nothing to hand over. It returns false without
        // starting a thread.
        EXPECT_FALSE(unused.handOverClipboard(100ms)) << "nothing of ours to hand over";
        EXPECT_LE(threadCount(), atStart);
    }
    X11SelectionKeeper keeper;
    const qsizetype beforeHolding = threadCount();
    ASSERT_TRUE(keeper.hold("CLIPBOARD", X11Clipboard::textContents(QStringLiteral("held"))));
    // Exactly one thread more after the first hold.
    EXPECT_EQ(threadCount(), beforeHolding + 1);
    EXPECT_EQ(clipboardText(), QStringLiteral("held"));
}

// What the clipboard held is put back whole, however large: the cap is for reading text.
TEST(SelectionOwners, HugeContentsAreKeptAndPutBackWhole)
{
    X11Clipboard clipboard;
    // Ten times over the size used for the cap test, to show that keeping and putting back have no
    // cap.
    const QString huge = linesOf(10 * 1024 * 1024);
    ASSERT_TRUE(clipboard.offerText(huge));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), huge) << "Qt's reader, in pieces";

    const std::optional<ClipboardSnapshot> saved = clipboard.save();
    ASSERT_TRUE(saved);
    ASSERT_TRUE(clipboard.offerText(QStringLiteral("small")));
    // The clipboard is overwritten with "small" before the restore, so the comparison below can
    // only pass if the whole huge text came back.
    clipboard.restore(*saved);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), huge);
}

// Put back without one of its formats, the clipboard would lose it: the save is refused instead, by
// its deadline, without taking in what it could not keep.
TEST(SelectionOwners, AClipboardIsSavedOnlyWithEveryFormatItOffers)
{
    for (const ClipboardSetup& setup : clipboardsNotSavedWhole()) {
        SCOPED_TRACE(setup.name);
        ClipboardOwner owner(setup.formats, setup.alsoOffered);
        X11Clipboard clipboard;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(clipboard.save());
        EXPECT_LT(timer.elapsed(), 4000) << "the save's deadline is 3 s";
        // The save has to stop the transfer after the first piece once it knows a format cannot be
        // kept.
        EXPECT_LE(owner.bytesSentInPieces(), ClipboardOwner::pieceBytes) << "no more than a piece taken in";
    }

    // A clipboard within reach, large and with many formats, is saved whole.
    const ClipboardOwner::Format text{"UTF8_STRING", "kept text ✓"};
    const ClipboardOwner::Format image{"image/png", QByteArray(4096, 'i'), 3 * 1024 * 1024};
    // 1000 extra targets. The loop below expects each one with its own name as type and its index
    // as data.
    const int alsoOffered = 1000;
    ClipboardOwner owner({text, image}, alsoOffered);
    ClipboardSnapshot expected{true, {}};
    for (const ClipboardOwner::Format& format : {text, image})
        expected.formats.append({format.target, format.target, 8, format.slice(0, format.bytes())});
    for (int i = 0; i < alsoOffered; ++i) {
        const QByteArray target = "application/x-quillmoth-" + QByteArray::number(i);
        expected.formats.append({target, target, 8, QByteArray::number(i)});
    }
    X11Clipboard clipboard;
    EXPECT_EQ(clipboard.save(), expected);
}

TEST(SelectionOwners, ATransferGivenUpHalfwayLeavesTheNextOneWhole)
{
    X11SelectionKeeper keeper;
    QByteArray large;
    // About 1 MB of numbers, large enough to be sent in pieces.
    for (int i = 0; large.size() < 1024 * 1024; ++i)
        large += QByteArray::number(i) + ' ';
    ASSERT_TRUE(keeper.hold("CLIPBOARD", {true, {{"UTF8_STRING", "UTF8_STRING", 8, large}}}));

    // A requestor takes the first piece of a transfer in pieces and no more.
    X11Connection connection;
    Display* display = connection.display();
    const Atom property = connection.atom("UTF8_STRING");
    // The target atom doubles as the property name, the same name X11Selection::readText is then
    // asked to read into.
    XConvertSelection(display, connection.atom("CLIPBOARD"), property, property, connection.window(), CurrentTime);
    XEvent event;
    ASSERT_TRUE(
        waitForEvent(display, event, deadlineIn(3s), [](const XEvent& e) { return e.type == SelectionNotify; }));
    const std::optional<PropertyValue> announced = readProperty(display, connection.window(), property, true);
    ASSERT_TRUE(announced);
    // An INCR type announces a transfer in pieces.
    ASSERT_EQ(announced->type, connection.atom("INCR"));
    // After this first piece arrives, the requestor stops asking for more and leaves the transfer
    // hanging.
    ASSERT_TRUE(waitForEvent(display, event, deadlineIn(3s), [&](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
    }));

    // It asks again into the same property.
    const std::optional<QString> text = X11Selection::readText(connection, connection.atom("CLIPBOARD"),
                                                               deadlineIn(5s));
    ASSERT_TRUE(text);
    EXPECT_TRUE(*text == QString::fromUtf8(large)) << "no piece of the given-up transfer in it";
}

TEST(SelectionOwners, BytesThatAreNotUtf8AndEmptyTextAreReadSafely)
{
    X11SelectionKeeper keeper;
    // 0xff and 0xfe never occur in UTF-8, and the trailing 0xc3 starts a two-byte sequence that is
    // cut off. The literal is split so "abc" is not read as part of the hex escape, and the length
    // 6 is given explicitly.
    const QByteArray invalid("\xff\xfe"
                             "abc\xc3",
                             6);
    ASSERT_TRUE(keeper.hold("CLIPBOARD", {true, {{"UTF8_STRING", "UTF8_STRING", 8, invalid}}}));
    // The read is expected to decode the bytes as QString::fromUtf8 does, not to fail.
    EXPECT_EQ(clipboardText(), QString::fromUtf8(invalid));

    // Empty data still gives a present, empty string, not a failure.
    ASSERT_TRUE(keeper.hold("CLIPBOARD", {true, {{"UTF8_STRING", "UTF8_STRING", 8, QByteArray()}}}));
    const std::optional<QString> empty = clipboardText();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());

    ASSERT_TRUE(keeper.hold("CLIPBOARD", {}));
    EXPECT_FALSE(clipboardText()) << "an empty snapshot leaves the clipboard without owner";
}

// The text is asked for with the time the selection was made, and taken only when that time is wanted;
// an answer not taken, whole or in pieces, must not stand for the next read's.
TEST(SelectionOwners, TextAskedForWithItsTimeIsTakenOnlyWhenTheTimeIsWanted)
{
    X11SelectionKeeper keeper;
    const auto holdPrimary = [&](const QByteArray& text) {
        return keeper.hold("PRIMARY", {true, {{"UTF8_STRING", "UTF8_STRING", 8, text}}});
    };
    // Appended numbers until about 1 MB.
    QByteArray inPieces; // larger than the server takes in one request
    for (int i = 0; inPieces.size() < 1024 * 1024; ++i)
        inPieces += QByteArray::number(i) + ' ';
    for (const QByteArray& text : {QByteArray("first"), inPieces}) {
        for (const bool wanted : {true, false}) {
            SCOPED_TRACE(testing::Message() << text.size() << " bytes, wanted " << wanted);
            ASSERT_TRUE(holdPrimary(text));
            // The time at which the keeper took PRIMARY, asked for before the text.
            const std::optional<unsigned long> madeAt = X11Selection::ownedSince(X11Connection::ofThisThread(),
                                                                                 XA_PRIMARY, deadlineIn(3s));
            ASSERT_TRUE(madeAt);
            std::optional<unsigned long> asked;
            // The callback receives the selection's time and decides whether its text is taken. It
            // returns `wanted`, so both outcomes are covered for short and for piecewise text.
            const std::optional<QString> read = X11Selection::readTextOwnedSince(
                X11Connection::ofThisThread(), XA_PRIMARY,
                [&](unsigned long time) {
                    asked = time;
                    return wanted;
                },
                3s);
            // The callback has to receive exactly the ownership time seen above.
            EXPECT_EQ(asked, madeAt);
            EXPECT_EQ(read, wanted ? std::optional(QString::fromUtf8(text)) : std::nullopt);

            // A new hold and a plain read after each round: getting "second" shows that an answer
            // left untaken, even one in pieces, did not leak into the next read.
            ASSERT_TRUE(holdPrimary("second"));
            EXPECT_EQ(X11Selection::readText(X11Connection::ofThisThread(), XA_PRIMARY, deadlineIn(3s)),
                      QStringLiteral("second"));
        }
    }
}

// Several properties read together: each as one read of its own would give it.
TEST(SelectionOwners, PropertiesReadTogetherAreEachAsReadAlone)
{
    X11Connection connection;
    Display* display = connection.display();
    const Atom text = connection.atom("QUILLMOTH_TEST_TEXT");
    const Atom number = connection.atom("QUILLMOTH_TEST_NUMBER");
    const Atom missing = connection.atom("QUILLMOTH_TEST_MISSING");
    const QByteArray words("two words");
    XChangeProperty(display, connection.window(), text, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(words.constData()), int(words.size()));
    // A format-32 property is passed to Xlib as an array of longs, so the value is a long with a
    // count of 1.
    const long value = 0x7fff1234;
    XChangeProperty(display, connection.window(), number, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(display, False);

    // One call for three properties. The results come back in the order asked for.
    const QList<std::optional<PropertyValue>> together = readProperties(display, connection.window(),
                                                                        {text, number, missing});
    ASSERT_EQ(together.size(), 3);
    EXPECT_EQ(textOf(together[0]), textProperty(display, connection.window(), text));
    EXPECT_EQ(textOf(together[0]), words);
    EXPECT_EQ(cardinalOf(together[1]), cardinalProperty(display, connection.window(), number));
    EXPECT_EQ(cardinalOf(together[1]), std::optional<unsigned long>(value));
    // The raw bytes match a single readProperty too, not only the decoded number.
    EXPECT_EQ(together[1]->data, readProperty(display, connection.window(), number)->data);
    // A property that was never set gives an empty result, not an empty value.
    EXPECT_FALSE(together[2]);

    // A window that is gone has none of them, and the connection goes on.
    const Window gone = XCreateSimpleWindow(display, connection.root(), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    const QList<std::optional<PropertyValue>> ofGone = readProperties(display, gone, {text, number});
    EXPECT_FALSE(ofGone[0]);
    EXPECT_FALSE(ofGone[1]);
    // A read on the same connection right after shows that the failed reads left it usable.
    EXPECT_EQ(textOf(readProperties(display, connection.window(), {text})[0]), words);
}

} // namespace
