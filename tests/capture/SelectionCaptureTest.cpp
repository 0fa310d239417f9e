/*
 * Tests SelectionCapture, which decides whether to read the selection from the frontmost
 * application and by which route, using the fakes bundled in FakeSelectionServices. In the fake
 * reader, route A answers "read directly" and route B answers "copied" after a wait. A "made
 * since" query asks whether a selection was made after a gesture began, and the reader journals
 * each call in reader.calls and each wait in waits. A capture is refused for an untrusted session,
 * an excluded application or the program itself, and a capture that goes ahead records its source
 * as the insertion target. The later tests check the threading: captures run on one thread of
 * their own, results come back on the caller's thread, and overlapping captures take turns, with
 * waiting ones overtaken by the newest.
 */
#include "fakes/FakeSelectionServices.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

#include <QJsonArray>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Sets or clears the sandbox variable for one test.
class SandboxVariable {
public:
    // An empty value still counts as sandboxed; the destructor always unsets, so no test leaves
    // the variable behind whichever way it was constructed.
    explicit SandboxVariable(bool set)
    {
        if (set)
            qputenv("APP_SANDBOX_CONTAINER_ID", "");
        else
            qunsetenv("APP_SANDBOX_CONTAINER_ID");
    }
    ~SandboxVariable() { qunsetenv("APP_SANDBOX_CONTAINER_ID"); }
};

class SelectionCaptureTest : public ::testing::Test {
protected:
    // The blocking form, with whatever trigger and gesture start captureHere takes by default.
    std::optional<SelectedTextContext> capture(std::optional<bool> hint) { return selectionCapture.captureHere(hint); }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    FakeSelectionServices selection{settings};
    // References into selection, so every test works on the very fakes the capture object was
    // built with.
    FakeAccessibilityBackend& backend = selection.backend;
    Accessibility& accessibility = selection.accessibility;
    FakeAppIdentity& identity = selection.identity;
    FakeSelectionReader& reader = selection.reader;
    QList<std::chrono::milliseconds>& waits = selection.waits;
    SelectionCapture& selectionCapture = selection.capture;
};

TEST_F(SelectionCaptureTest, RefusesWithoutTrustExcludedOrOwnApplication)
{
    struct Case {
        const char* name;
        bool trusted;
        QJsonValue excluded;
        QString applicationId;
        bool refused;
    };
    const QString editor = QStringLiteral("org.example.Editor");
    // Exclusion matches the ID exactly, letter case included. A setting that is not a list, or
    // holds something other than texts, excludes nothing rather than refusing, and an empty
    // application ID is not refused.
    const QList<Case> cases{
        {"trusted, nothing excluded", true, QJsonValue(), editor, false},
        {"not trusted", false, QJsonValue(), editor, true},
        {"excluded", true, QJsonArray{QStringLiteral("other"), editor}, editor, true},
        {"excluded in another letter case", true, QJsonArray{QStringLiteral("org.example.editor")}, editor, false},
        {"setting not a list", true, QJsonValue(editor), editor, false},
        {"setting not a list of texts", true, QJsonArray{editor, 3}, editor, false},
        {"own application", true, QJsonValue(), QStringLiteral("quillmothai"), true},
        {"no application found", true, QJsonValue(), QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.trusted = c.trusted;
        settings.setValue(PlainSettings::ExcludedApps, c.excluded);
        identity.frontmost.applicationId = c.applicationId;
        // Cleared per case, so the check below sees only this capture's calls.
        reader.calls.clear();

        const std::optional<SelectedTextContext> context = capture(std::nullopt);

        EXPECT_EQ(context.has_value(), !c.refused);
        // A refusal must come before the reader is touched.
        EXPECT_EQ(reader.calls.isEmpty(), c.refused) << "a refused capture reads nothing";
        if (context) {
            EXPECT_EQ(context->BundleID, c.applicationId);
        }
    }
}

TEST_F(SelectionCaptureTest, ChoosesTheRouteByHintGestureStartAndSandbox)
{
    struct Case {
        const char* name;
        std::optional<bool> hint;
        bool sandboxed;
        std::optional<EventTime> gestureStart;
        std::optional<EventTime> selectionMadeAt;
        QStringList routes;
        QString text;
    };
    const QString made = QStringLiteral("made since 1000");
    // A hint of true reads directly unless sandboxed; otherwise the capture copies. With a gesture
    // start, the made-since query comes first and decides. A selection made at or after the start
    // is read directly with no copy, even across the clock's wrap from 0xFFFFFF00 to 0x10. One
    // made earlier, or none, falls back to copying. A hint of true skips the query, and the
    // sandbox rules out both the query and route A.
    const QList<Case> cases{
        {"hint true", true, false, {}, {}, {QStringLiteral("A")}, QStringLiteral("read directly")},
        {"hint false", false, false, {}, {}, {QStringLiteral("B")}, QStringLiteral("copied")},
        {"hint unset", std::nullopt, false, {}, {}, {QStringLiteral("B")}, QStringLiteral("copied")},
        {"hint true in a sandbox", true, true, {}, {}, {QStringLiteral("B")}, QStringLiteral("copied")},
        {"hint unset in a sandbox", std::nullopt, true, {}, {}, {QStringLiteral("B")}, QStringLiteral("copied")},
        {"selection made by the gesture", false, false, 1000, 1200, {made}, QStringLiteral("read directly")},
        {"selection made as the gesture began",
         std::nullopt,
         false,
         1000,
         1000,
         {made},
         QStringLiteral("read directly")},
        {"selection made before the gesture",
         false,
         false,
         1000,
         999,
         {made, QStringLiteral("B")},
         QStringLiteral("copied")},
        {"no selection made", false, false, 1000, {}, {made, QStringLiteral("B")}, QStringLiteral("copied")},
        {"selection made across the clock's wrap",
         false,
         false,
         0xFFFFFF00U,
         0x10,
         {QStringLiteral("made since 4294967040")},
         QStringLiteral("read directly")},
        {"hint true with a selection made",
         true,
         false,
         1000,
         1200,
         {QStringLiteral("A")},
         QStringLiteral("read directly")},
        {"selection made, in a sandbox", false, true, 1000, 1200, {QStringLiteral("B")}, QStringLiteral("copied")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SandboxVariable sandbox(c.sandboxed);
        reader.calls.clear();
        reader.selectionMadeAt = c.selectionMadeAt;
        waits.clear();

        const std::optional<SelectedTextContext> context = selectionCapture.captureHere(c.hint, SelectionTrigger::keys,
                                                                                        c.gestureStart);

        ASSERT_TRUE(context);
        QStringList expectedCalls;
        for (const QString& route : c.routes) {
            // Routes A and B get the gesture start as " since N"; the made-since query already
            // names it, so it gets no suffix.
            const bool toldSince = c.gestureStart && !route.startsWith(QStringLiteral("made"));
            expectedCalls.append(route + QStringLiteral(" org.example.Editor")
                                 + (toldSince ? QStringLiteral(" since %1").arg(*c.gestureStart) : QString()));
        }
        EXPECT_EQ(reader.calls, expectedCalls);
        // Only the copy route waits, once, for 100 ms before copying; route A and the query never
        // wait.
        const QList<std::chrono::milliseconds> expectedWaits = c.routes.contains(QStringLiteral("B"))
            ? QList<std::chrono::milliseconds>{100ms}
            : QList<std::chrono::milliseconds>{};
        EXPECT_EQ(waits, expectedWaits) << "only the copy route waits first";
        EXPECT_EQ(context->Text, c.text);
    }
}

// After a drag, each route takes only a selection made since the drag began: a drag that selected
// nothing leaves the earlier selection in place. The keys and the shortcut keep their own rules.
TEST_F(SelectionCaptureTest, EachRouteIsToldWhatAskedForTheSelectionAndSinceWhen)
{
    struct Case {
        const char* name;
        std::optional<bool> hint;
        SelectionTrigger trigger;
        std::optional<EventTime> gestureStart;
        QStringList calls;
    };
    // A drag is named to each route along with its start; keys pass only the start; a shortcut has
    // no start and is named.
    const QList<Case> cases{
        {"drag, read directly", true, SelectionTrigger::drag, 1000, {"A org.example.Editor drag since 1000"}},
        {"drag, copied",
         false,
         SelectionTrigger::drag,
         1000,
         {"made since 1000 org.example.Editor", "B org.example.Editor drag since 1000"}},
        {"keys, read directly", true, SelectionTrigger::keys, 2000, {"A org.example.Editor since 2000"}},
        {"keys, copied",
         std::nullopt,
         SelectionTrigger::keys,
         2000,
         {"made since 2000 org.example.Editor", "B org.example.Editor since 2000"}},
        {"shortcut, read directly", true, SelectionTrigger::shortcut, std::nullopt, {"A org.example.Editor shortcut"}},
        {"shortcut, copied", std::nullopt, SelectionTrigger::shortcut, std::nullopt, {"B org.example.Editor shortcut"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader.calls.clear();
        ASSERT_TRUE(selectionCapture.captureHere(c.hint, c.trigger, c.gestureStart));
        EXPECT_EQ(reader.calls, c.calls);
    }
}

// Where the bus did not tell in time where a drag began, the drag may have begun off text, where the
// focused element still offers the earlier selection: only a selection made during the drag shows.
TEST_F(SelectionCaptureTest, ADragOfUnknownStartTakesOnlyASelectionMadeDuringIt)
{
    struct Case {
        const char* name;
        GestureHints hints;
        std::optional<EventTime> selectionMadeAt;
        QStringList calls;
        std::optional<QString> text;
    };
    // With the drag's start over text unknown, the only call is the made-since query, which may
    // wait up to 1500 ms.
    const QString waited = QStringLiteral("made since 1000 org.example.Editor within 1500 ms");
    // That query's answer is final: a selection made before the drag, or none, gives no context at
    // all rather than an empty one. Once the drag is known to have begun over text, route A is
    // used as usual.
    const QList<Case> cases{
        {"made during the drag", {true, std::nullopt}, 1200, {waited}, QStringLiteral("read directly")},
        {"made before the drag", {true, std::nullopt}, 999, {waited}, std::nullopt},
        {"none made", {true, std::nullopt}, std::nullopt, {waited}, std::nullopt},
        {"begun over text",
         {true, true},
         999,
         {QStringLiteral("A org.example.Editor drag since 1000")},
         QStringLiteral("read directly")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader.calls.clear();
        reader.selectionMadeAt = c.selectionMadeAt;
        // capture() takes the hints behind a shared pointer and returns a QFuture; waitForFinished
        // blocks here instead of running the event loop.
        QFuture<std::optional<SelectedTextContext>> future = selectionCapture.capture(
            std::make_shared<const GestureHints>(c.hints), SelectionTrigger::drag, EventTime(1000));
        future.waitForFinished();
        const std::optional<SelectedTextContext> context = future.result();
        EXPECT_EQ(reader.calls, c.calls);
        EXPECT_EQ(context ? std::optional<QString>(context->Text) : std::nullopt, c.text);
    }
}

TEST_F(SelectionCaptureTest, AKeyPressedAfterTheCaptureWasAskedForAbandonsIt)
{
    // A key pressed before it was asked for is the gesture's own business.
    selectionCapture.abandonCaptures();
    // Abandoning before a capture is asked for leaves that capture alone.
    ASSERT_TRUE(capture(std::nullopt));

    // A key pressed while it waits to copy: nothing is copied, nothing shown.
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    bool gateOpen = false;
    std::atomic<bool> waiting = false;
    // The waiter holds the capture at its wait before copying until the gate opens, so
    // abandonCaptures lands while the capture is under way.
    SelectionCapture gated{accessibility, identity, reader, settings, [&](std::chrono::milliseconds) {
                               waiting = true;
                               std::unique_lock lock(gateMutex);
                               gateOpened.wait(lock, [&] { return gateOpen; });
                           }};
    reader.calls.clear();
    QFuture<std::optional<SelectedTextContext>> future = gated.capture(std::nullopt, SelectionTrigger::keys);
    // Spins the event loop until the capture has reached the wait, so the abandon below cannot
    // come too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.load(); }));
    // Abandon first, then open the gate: the capture wakes, finds itself abandoned and gives no
    // context without calling the copy route.
    gated.abandonCaptures();
    {
        std::lock_guard lock(gateMutex);
        gateOpen = true;
    }
    gateOpened.notify_all();
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }));
    EXPECT_FALSE(future.result());
    EXPECT_TRUE(reader.calls.isEmpty()) << "the copy route is not even asked";
}

TEST_F(SelectionCaptureTest, NothingReadGivesAContextWithEmptyText)
{
    struct Case {
        const char* name;
        std::optional<bool> hint;
        SelectionReadResult routeA;
        SelectionReadResult routeB;
        bool logsFailure;
    };
    // The first field of a read result marks failure: only a failed read is logged, and a failed
    // read's text is dropped. A direct read is final even when it gives nothing, so route B's text
    // goes unused.
    const QList<Case> cases{
        {"copy gave nothing", std::nullopt, {}, {false, std::nullopt}, false},
        {"neither the selection nor a copy could be read", std::nullopt, {}, {true, std::nullopt}, true},
        {"direct read gave nothing", true, {false, std::nullopt}, {false, QStringLiteral("unused")}, false},
        {"direct read failed", true, {true, QStringLiteral("ignored")}, {false, QStringLiteral("unused")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader.routeA = c.routeA;
        reader.routeB = c.routeB;
        LogCapture log;

        const std::optional<SelectedTextContext> context = capture(c.hint);

        // A capture that reached the reader still gives a context, with the bundle ID filled and
        // the text and links empty.
        ASSERT_TRUE(context) << "a capture that reached the reader always gives a context";
        EXPECT_TRUE(context->Text.isEmpty());
        EXPECT_EQ(context->BundleID, QStringLiteral("org.example.Editor"));
        EXPECT_TRUE(context->URLs.isEmpty());
        EXPECT_EQ(log.contains(QStringLiteral("[INFO] couldn't get the selected text")), c.logsFailure);
    }
}

TEST_F(SelectionCaptureTest, FillsLinksAndAddressAndLeavesTheNeverFilledFieldsEmpty)
{
    // The text repeats one link, holds an e-mail address and two postal addresses, so the checks
    // below see one copy of the link, the address counted as a link, and the later postal address.
    reader.routeB.text = QStringLiteral(
        "See https://example.org and https://example.org, or mail me at ann@example.com.\n"
        "Old office: 12 Baker Street, London NW1 6XE. New office: 1600 Amphitheatre "
        "Parkway, Mountain View, CA 94043.");

    const std::optional<SelectedTextContext> context = capture(std::nullopt);

    ASSERT_TRUE(context);
    EXPECT_EQ(context->Text, *reader.routeB.text);
    QStringList links = context->URLs;
    links.sort();
    EXPECT_EQ(links, (QStringList{QStringLiteral("ann@example.com"), QStringLiteral("https://example.org")}));
    EXPECT_EQ(context->Address, QStringLiteral("1600 Amphitheatre Parkway, Mountain View, CA 94043"));
    EXPECT_TRUE(context->WebPageURL.isEmpty());
    // Editable and WebPageURL are left at their empty values, and SelfBundleID keeps its default.
    EXPECT_FALSE(context->Editable);
    EXPECT_EQ(context->SelfBundleID, SelectedTextContext::defaultValue().SelfBundleID);
}

TEST_F(SelectionCaptureTest, RecordsTheSourceForInsertionOnlyWhenAContextIsMade)
{
    identity.frontmost = {QStringLiteral("org.example.Editor"), 0x400001};
    // A capture that goes ahead sets the insertion target to exactly the frontmost application,
    // window id included.
    ASSERT_TRUE(capture(true));
    EXPECT_EQ(accessibility.insertionTarget(), identity.frontmost);

    const FrontmostApplication before = identity.frontmost;
    identity.frontmost = {QStringLiteral("quillmothai"), 0x500001};
    // Capturing in the program itself is refused, and the target recorded before stays.
    ASSERT_FALSE(capture(true));
    EXPECT_EQ(accessibility.insertionTarget(), before) << "a refused capture leaves the target alone";
}

TEST_F(SelectionCaptureTest, RunsOffTheGuiThreadAndHandsTheResultBack)
{
    QThread* readerThread = nullptr;
    // The waiter runs on the thread that performs the capture, just before copying, so it records
    // that thread.
    SelectionCapture threaded{accessibility, identity, reader, settings,
                              [&](std::chrono::milliseconds) { readerThread = QThread::currentThread(); }};
    std::optional<SelectedTextContext> result;
    QThread* resultThread = nullptr;
    QObject context;

    threaded.capture(std::nullopt, SelectionTrigger::keys)
        .then(&context, [&](std::optional<SelectedTextContext> captured) {
            resultThread = QThread::currentThread();
            result = std::move(captured);
        });

    // qWaitFor processes events, which the continuation needs in order to run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }));
    EXPECT_NE(readerThread, QThread::currentThread());
    EXPECT_EQ(resultThread, QThread::currentThread());
    EXPECT_EQ(result->Text, QStringLiteral("copied"));
}

TEST_F(SelectionCaptureTest, CapturesRunOnOneThreadOfTheirOwnEvenWhenTheSharedPoolIsBusy)
{
    QList<QThread*> readerThreads;
    SelectionCapture threaded{accessibility, identity, reader, settings,
                              [&](std::chrono::milliseconds) { readerThreads.append(QThread::currentThread()); }};
    std::atomic<bool> release = false;
    // Every thread of the global pool is occupied by a spinning task. A capture that used the pool
    // could not start before the 3 s limit, so finishing shows that captures have a thread of
    // their own.
    QThreadPool* shared = QThreadPool::globalInstance();
    for (int i = 0; i < shared->maxThreadCount(); ++i)
        shared->start([&release] {
            while (!release)
                std::this_thread::sleep_for(1ms);
        });

    for (int i = 0; i < 2; ++i) {
        QFuture<std::optional<SelectedTextContext>> captured = threaded.capture(std::nullopt, SelectionTrigger::keys);
        EXPECT_TRUE(QTest::qWaitFor([&] { return captured.isFinished(); }, 3000)) << "capture " << i;
    }
    // Released and drained so the global pool is idle for later tests.
    release = true;
    shared->waitForDone();

    ASSERT_EQ(readerThreads.size(), 2);
    EXPECT_NE(readerThreads[0], QThread::currentThread());
    // Both captures ran on the same thread, not just on threads other than the main one.
    EXPECT_EQ(readerThreads[0], readerThreads[1]) << "what the reader keeps for its thread serves both";
}

// A copy that lasts until the test lets it end, noting whether two copies were ever under way at once
// (two captures that borrow the clipboard together put back each other's copied text).
class GatedReader final : public SelectionReader {
public:
    // Route A and the query give nothing, so every capture with no hint reaches the copy.
    SelectionReadResult readSelectedText(const FrontmostApplication&, SelectionTrigger,
                                         std::optional<EventTime>) override
    {
        return {};
    }
    std::optional<QString> readSelectionMadeSince(const FrontmostApplication&, EventTime,
                                                  std::chrono::milliseconds) override
    {
        return {};
    }
    SelectionReadResult copySelectedText(const FrontmostApplication&, SelectionTrigger, std::optional<EventTime>,
                                         const Abandoned&) override
    {
        // inside counts copies under way; a second copy at once sets overlapped.
        if (++inside > 1)
            overlapped = true;
        ++entered;
        {
            std::unique_lock lock(mutex);
            // Waits for the gate for at most five seconds, so a failing test cannot hang for good.
            opened.wait_for(lock, 5s, [this] { return open; });
        }
        --inside;
        // No failure and the text "copied": a successful read.
        return {false, QStringLiteral("copied")};
    }
    void letCopiesEnd()
    {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }

    std::atomic<int> inside = 0;
    std::atomic<int> entered = 0;
    std::atomic<bool> overlapped = false;

private:
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

// Counts the captures that have begun: each asks which application is in front first.
class CountingIdentity final : public AppIdentity {
public:
    FrontmostApplication frontmostApplication() override
    {
        // Each capture asks for the frontmost application once, so this count is the number of
        // captures that began.
        ++asked;
        return {QStringLiteral("org.example.Editor"), 0x2a00007};
    }
    bool isTerminal(const FrontmostApplication&) override { return false; }
    std::atomic<int> asked = 0;
};

// The first capture holds the copy; the second begins and waits its turn; the third begins and
// overtakes the second. Once the gate opens, only the first and third copy, and the second gives
// no context.
TEST_F(SelectionCaptureTest, CapturesThatOverlapTakeTurnsAndOnlyTheNewestWaitingOneRuns)
{
    GatedReader gated;
    CountingIdentity counting;
    SelectionCapture serial{accessibility, counting, gated, settings, [](std::chrono::milliseconds) {}};
    std::optional<SelectedTextContext> first;
    std::optional<SelectedTextContext> second;
    std::optional<SelectedTextContext> third;

    std::thread firstCapture([&] { first = serial.captureHere(std::nullopt); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return gated.entered == 1; }));
    std::thread secondCapture([&] { second = serial.captureHere(std::nullopt); });
    // Waiting for the second capture to ask the identity shows it has begun before the third is
    // started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return counting.asked == 2; }));
    std::thread thirdCapture([&] { third = serial.captureHere(std::nullopt); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return counting.asked == 3; }));
    // No other capture may start copying while the first still borrows the clipboard.
    EXPECT_FALSE(QTest::qWaitFor([&] { return gated.entered > 1; }, 300));
    gated.letCopiesEnd();
    firstCapture.join();
    secondCapture.join();
    thirdCapture.join();

    EXPECT_FALSE(gated.overlapped);
    EXPECT_EQ(gated.entered, 2) << "the capture overtaken while it waited does not copy";
    ASSERT_TRUE(first);
    EXPECT_FALSE(second);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->Text, QStringLiteral("copied"));
}

// Here the second and third are asked for through capture() while the first runs on the capture
// thread. The second is overtaken before it even begins, so it never asks the identity, and asked
// stays at two.
TEST_F(SelectionCaptureTest, CapturesAskedForWhileOneRunsAreOvertakenByTheNewestBeforeTheyBegin)
{
    GatedReader gated;
    CountingIdentity counting;
    SelectionCapture serial{accessibility, counting, gated, settings, [](std::chrono::milliseconds) {}};

    QFuture<std::optional<SelectedTextContext>> first = serial.capture(std::nullopt, SelectionTrigger::keys);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gated.entered == 1; }));
    QFuture<std::optional<SelectedTextContext>> second = serial.capture(std::nullopt, SelectionTrigger::keys);
    QFuture<std::optional<SelectedTextContext>> third = serial.capture(std::nullopt, SelectionTrigger::keys);
    gated.letCopiesEnd();
    // Blocks until every capture asked for has ended, so the results below are ready.
    serial.waitForCaptures();

    EXPECT_TRUE(first.result());
    EXPECT_FALSE(second.result()) << "overtaken while it waited for the capture thread";
    ASSERT_TRUE(third.result());
    EXPECT_EQ(third.result()->Text, QStringLiteral("copied"));
    EXPECT_EQ(gated.entered, 2);
    EXPECT_EQ(counting.asked, 2) << "the overtaken capture asks the desktop nothing";
}

} // namespace
