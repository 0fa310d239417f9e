// The clipboard we hold outlives us: at quit it goes to the desktop's clipboard manager, here a
// double that answers SAVE_TARGETS as a freedesktop clipboard manager does.
#include "x11/capture/X11Fixture.h"
#include "x11/target/X11TestPrograms.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selection.h"

#include <QElapsedTimer>
#include <QtConcurrent>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/x11/XlibSupport.h"

namespace {

using namespace std::chrono_literals;

std::optional<ClipboardSnapshot> clipboardNow()
{
    X11Connection connection;
    return X11Selection::save(connection, connection.atom("CLIPBOARD"), deadlineIn(3s));
}

// Owns CLIPBOARD_MANAGER on a thread of its own. Asked to save the clipboard, it fetches every
// format the owner lists, one request each or all in one MULTIPLE request, then takes the clipboard
// over and answers.
class ClipboardManagerDouble {
public:
    // The constructor blocks until run() has taken CLIPBOARD_MANAGER and set m_ready, so a quit
    // that follows construction always finds the manager in place. m_thread is declared last, so
    // the mutex, condition variable and flags are built before the thread starts using them.
    explicit ClipboardManagerDouble(bool multiple)
        : m_multiple(multiple)
        , m_thread([this] { run(); })
    {
        // The predicate form of wait also covers a notify_all that fires before this thread starts
        // waiting.
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ready; });
    }
    ~ClipboardManagerDouble()
    {
        // run() checks m_stopping between event waits of at most 100 ms, so the join returns soon
        // after, unless a save is still being fetched.
        m_stopping = true;
        m_thread.join();
    }

    // Returns a copy taken under the mutex. It stays empty until a SAVE_TARGETS request has been
    // served.
    std::optional<ClipboardSnapshot> saved()
    {
        std::lock_guard lock(m_mutex);
        return m_saved;
    }

private:
    void run()
    {
        // The connection is created and used only on this thread, so every Xlib call on it happens
        // on one thread.
        X11Connection x;
        XSetSelectionOwner(x.display(), x.atom("CLIPBOARD_MANAGER"), x.window(), CurrentTime);
        // XSync makes the server apply the ownership before the constructor is released.
        XSync(x.display(), False);
        {
            std::lock_guard lock(m_mutex);
            m_ready = true;
        }
        m_changed.notify_all();
        while (!m_stopping) {
            XEvent event;
            // Waits in 100 ms slices so the stop flag is seen between them.
            if (!waitForEvent(x.display(), event, deadlineIn(100ms),
                              [&](const XEvent& e) { return e.type == SelectionRequest; }))
                continue;
            const XSelectionRequestEvent request = event.xselectionrequest;
            // Requests for other targets get no SelectionNotify at all, so their requestors can
            // only time out.
            if (request.target != x.atom("SAVE_TARGETS"))
                continue;
            // The contents are fetched while the program still owns CLIPBOARD. Taking ownership
            // first would leave nobody to fetch them from.
            const std::optional<ClipboardSnapshot> contents = fetch(x);
            {
                std::lock_guard lock(m_mutex);
                m_saved = contents;
            }
            // The double takes CLIPBOARD over as a manager does after saving. It never answers
            // requests for it.
            XSetSelectionOwner(x.display(), x.atom("CLIPBOARD"), x.window(), CurrentTime);
            XSelectionEvent notify{};
            notify.type = SelectionNotify;
            notify.requestor = request.requestor;
            notify.selection = request.selection;
            notify.target = request.target;
            // Echoing the request's property, rather than None, reports that the save succeeded.
            notify.property = request.property;
            notify.time = request.time;
            XSendEvent(x.display(), request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&notify));
            XFlush(x.display());
        }
    }

    // Without MULTIPLE it reuses X11Selection::save. Otherwise it reads TARGETS and lists (target,
    // property) pairs for every content target. It then sends one MULTIPLE conversion and reads
    // each property named in the owner's answer.
    std::optional<ClipboardSnapshot> fetch(X11Connection& x)
    {
        if (!m_multiple)
            return X11Selection::save(x, x.atom("CLIPBOARD"), deadlineIn(3s));
        const X11Selection::Reply offered = X11Selection::read(x, x.atom("CLIPBOARD"), "TARGETS", deadlineIn(3s));
        if (offered.answer != X11Selection::Answer::Data)
            return std::nullopt;
        QList<QByteArray> targets;
        QList<unsigned long> pairs;
        // Xlib hands format-32 data back as an array of longs, so the atom count is the byte size
        // divided by sizeof(long).
        const auto* atoms = reinterpret_cast<const unsigned long*>(offered.format.data.constData());
        for (qsizetype i = 0; i < offered.format.data.size() / qsizetype(sizeof(long)); ++i) {
            const QByteArray name = x.atomName(atoms[i]);
            // These targets describe the selection rather than carry content, so they are left out
            // of both the request and the snapshot.
            if (name == "TARGETS" || name == "TIMESTAMP" || name == "MULTIPLE")
                continue;
            targets.append(name);
            // Each kept target gets a property named after its index in the TARGETS list, e.g.
            // index 3 gives QUILLMOTH_SAVED_3. Skipped meta targets leave gaps in those names, but
            // targets and pairs stay aligned.
            pairs << atoms[i] << x.atom("QUILLMOTH_SAVED_" + QByteArray::number(i));
        }
        const Atom property = x.atom("QUILLMOTH_MULTIPLE");
        // The element count is pairs.size(), twice the number of kept targets, written as format
        // 32.
        XChangeProperty(x.display(), x.window(), property, x.atom("ATOM_PAIR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(pairs.constData()), int(pairs.size()));
        XConvertSelection(x.display(), x.atom("CLIPBOARD"), x.atom("MULTIPLE"), property, x.window(), CurrentTime);
        XEvent event;
        // A None property in the SelectionNotify means the owner refused the MULTIPLE conversion
        // as a whole.
        if (!waitForEvent(x.display(), event, deadlineIn(3s), [](const XEvent& e) { return e.type == SelectionNotify; })
            || event.xselection.property == None)
            return std::nullopt;
        const std::optional<PropertyValue> answered = readProperty(x.display(), x.window(), property);
        if (!answered)
            return std::nullopt;
        // The owner's answer is the same pair list, with the property of any target it could not
        // convert set to None. targets[i] pairs with result[2*i+1], so the second target's
        // property is result[3].
        const auto* result = reinterpret_cast<const unsigned long*>(answered->data.constData());
        ClipboardSnapshot snapshot{true, {}};
        for (qsizetype i = 0; i < targets.size(); ++i) {
            if (result[2 * i + 1] == None)
                continue;
            const std::optional<PropertyValue> value = readProperty(x.display(), x.window(), result[2 * i + 1], true);
            // A property that cannot be read drops its format from the snapshot. The comparison in
            // the test then fails.
            if (value)
                snapshot.formats.append({targets[i], x.atomName(value->type), value->bits, value->data});
        }
        return snapshot;
    }

    const bool m_multiple;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // m_ready is guarded by m_mutex and signalled through m_changed.
    bool m_ready = false;
    // Atomic because the test thread writes it while run() reads it without the lock.
    std::atomic<bool> m_stopping = false;
    std::optional<ClipboardSnapshot> m_saved;
    std::thread m_thread;
};

using ClipboardManagerTest = X11Fixture;

// Both request styles run in turn, each with a fresh target program and fresh services.
TEST_F(ClipboardManagerTest, EveryFormatGoesToTheClipboardManagerAtQuitAfterAPaste)
{
    for (const bool multiple : {false, true}) {
        SCOPED_TRACE(multiple ? "all formats in one MULTIPLE request" : "one request per format");
        TargetProgram target;
        target.ownClipboard();
        const std::optional<ClipboardSnapshot> before = clipboardNow();
        // Four or more formats are required, so a save that handles only plain text would show up
        // as a mismatch.
        ASSERT_TRUE(before && before->formats.size() >= 4);
        // The program's services, from start to quit.
        std::optional<X11SelectionServices> program;
        program.emplace(settings);
        target.focus(QStringLiteral("editor"));
        program->accessibility.setInsertionTarget(program->identity.frontmostApplication());
        // The paste runs on Qt's thread pool, while qWaitFor keeps processing events on this
        // thread for up to 15 s.
        QFuture<void> pasted = QtConcurrent::run([&] { program->accessibility.pasteText(QStringLiteral("one\ntwo")); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return pasted.isFinished(); }, 15000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return target.text() == QStringLiteral("one\ntwo"); }, 5000));

        // The manager starts only after the paste, so it owns CLIPBOARD_MANAGER when the quit
        // comes.
        ClipboardManagerDouble manager(multiple);
        QElapsedTimer quitting;
        quitting.start();
        // Resetting the services is the quit. The clipboard hand-over has to happen inside this
        // call, and the timer measures it.
        program.reset();
        EXPECT_LT(quitting.elapsed(), 1000) << "well within the quit's own limit";
        const std::optional<ClipboardSnapshot> saved = manager.saved();
        ASSERT_TRUE(saved) << "asked to save the clipboard";
        // The expected formats come from before the paste, so what was handed over must be the
        // target's clipboard, not text left over from pasting.
        EXPECT_EQ(saved->formats, before->formats) << "every format, byte for byte";
    }
}

} // namespace
