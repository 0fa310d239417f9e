// The accessibility bus connection against a bus of the test's own (dbus-daemon): it is found where
// $AT_SPI_BUS_ADDRESS says, found again after the bus went away and came back, a program that never
// answers costs a call no more than its deadline, and a box no rectangle holds is no answer.
#include "platform/x11/AccessibilityBus.h"
#include "platform/x11/AtSpiObject.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <limits>
#include <thread>

#include <dbus/dbus.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A bus of the test's own, at a fixed address so it can come back there.
class StandInBus {
public:
    // The address is built once from the socket path, so every start() binds dbus-daemon to the
    // same path that SetUp puts in AT_SPI_BUS_ADDRESS; that is what lets a test stop the bus and
    // bring it back where the connection under test already looks.
    explicit StandInBus(const QString& socket)
        : m_address(QStringLiteral("unix:path=") + socket)
    {
    }
    // Stopping here means no dbus-daemon outlives its test, even one that an assertion ended
    // early.
    ~StandInBus() { stop(); }

    QByteArray address() const { return m_address.toUtf8(); }

    void start()
    {
        // --nofork keeps the daemon itself as the QProcess child, so kill() in stop() reaches it;
        // --print-address makes it write a line once it listens, which is the output
        // waitForReadyRead waits for.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {"--session", "--nofork", "--print-address", "--address=" + m_address});
        // The wait ends as soon as the address line arrives, or fails after 10 s; a fatal failure
        // here returns from start() only, so the calling test's later checks still run.
        ASSERT_TRUE(m_daemon.waitForReadyRead(10000)) << "dbus-daemon did not start";
    }

    void stop()
    {
        // Both the tests and the destructor call stop(), so a second stop, or a stop of a bus
        // never started, must do nothing.
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.kill();
        // Waiting for the exit means the socket is no longer served when the next call is tried.
        m_daemon.waitForFinished();
    }

private:
    QString m_address;
    QProcess m_daemon;
};

// A program on the bus that never reads what it is sent.
class SilentPeer {
public:
    explicit SilentPeer(const QByteArray& address)
    {
        // A private connection is not shared with libdbus's own bus connections, which is what
        // allows the destructor to close it.
        m_connection = dbus_connection_open_private(address.constData(), nullptr);
        // Registering sends Hello and gives the connection its unique name; when opening or
        // registering fails, m_name stays empty, which the tests check with isEmpty().
        if (m_connection && dbus_bus_register(m_connection, nullptr))
            m_name = dbus_bus_get_unique_name(m_connection);
    }
    ~SilentPeer()
    {
        if (!m_connection)
            return;
        // libdbus requires a private connection to be closed before its last reference is dropped.
        dbus_connection_close(m_connection);
        dbus_connection_unref(m_connection);
    }
    const QByteArray& name() const { return m_name; }
    DBusConnection* connection() const { return m_connection; }

private:
    DBusConnection* m_connection = nullptr;
    QByteArray m_name;
};

// A program on the bus that answers every question for its extents with `box`, on a thread of its own.
class ExtentsPeer {
public:
    ExtentsPeer(const QByteArray& address, std::array<dbus_int32_t, 4> box)
        : m_box(box)
        , m_peer(address)
    {
        // The answering thread starts only when the peer has a name; otherwise m_thread stays
        // unjoinable and the destructor has nothing to join.
        if (!m_peer.name().isEmpty())
            m_thread = std::thread([this] { answer(); });
    }
    ~ExtentsPeer()
    {
        // answer() checks the flag between read_write calls that block at most 50 ms each, so the
        // join waits for about one such period.
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    const QByteArray& name() const { return m_peer.name(); }

private:
    void answer()
    {
        DBusConnection* connection = m_peer.connection();
        // read_write returns false once the connection is lost, which also ends the loop.
        while (!m_stopping && dbus_connection_read_write(connection, 50)) {
            while (DBusMessage* question = dbus_connection_pop_message(connection)) {
                // Only GetExtents is answered; any other question is dropped without a reply.
                if (dbus_message_is_method_call(question, "org.a11y.atspi.Component", "GetExtents")) {
                    DBusMessage* reply = dbus_message_new_method_return(question);
                    DBusMessageIter in;
                    DBusMessageIter box;
                    dbus_message_iter_init_append(reply, &in);
                    // The four values go out as one struct of int32s in m_box order; the cases
                    // below read them as x, y, width, height.
                    dbus_message_iter_open_container(&in, DBUS_TYPE_STRUCT, nullptr, &box);
                    for (const dbus_int32_t value : m_box)
                        dbus_message_iter_append_basic(&box, DBUS_TYPE_INT32, &value);
                    dbus_message_iter_close_container(&in, &box);
                    // Sending only queues the reply; the next read_write writes it out.
                    dbus_connection_send(connection, reply, nullptr);
                    dbus_message_unref(reply);
                }
                // Every popped message is released, whether it was answered or not.
                dbus_message_unref(question);
            }
        }
    }

    std::array<dbus_int32_t, 4> m_box;
    SilentPeer m_peer; // answers only on the thread below
    // Atomic because the destructor writes it on one thread while answer() reads it on another.
    std::atomic<bool> m_stopping = false;
    // Declared last, so it is destroyed first; the destructor has already joined it, so m_peer
    // closes its connection only after the thread has stopped.
    std::thread m_thread;
};

DBusMessagePtr busId()
{
    // The bus daemon answers GetId itself, so whether this call succeeds depends only on reaching
    // the bus, not on any other program.
    return PrivateBusConnection::methodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetId");
}

class AccessibilityBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the stand-in bus may be found: no X root window property, no session bus to ask.
        for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
            // qgetenv gives a null array for an unset variable, which TearDown uses to tell unset
            // apart from set but empty.
            saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        // Only the address is set here; each test decides whether and when the daemon starts.
        qputenv("AT_SPI_BUS_ADDRESS", standIn.address());
    }

    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    std::vector<std::pair<const char*, QByteArray>> saved;
    // Declared before standIn, so the directory exists when the socket path is built and is
    // removed only after the daemon is stopped.
    TempHome home;
    StandInBus standIn{home.path(QStringLiteral("a11y-bus"))};
};

TEST_F(AccessibilityBusTest, NoBusGivesNoAnswer)
{
    X11Connection x;
    AccessibilityBus bus(x);
    // No test has started the daemon, so the socket path has no listener and both connect and call
    // must fail within their deadlines.
    EXPECT_FALSE(bus.connect(deadlineIn(2s)));
    const DBusMessagePtr question = busId();
    EXPECT_FALSE(bus.call(question.get(), deadlineIn(2s)));
}

TEST_F(AccessibilityBusTest, FoundAgainAfterTheBusWentAwayAndCameBack)
{
    standIn.start();
    X11Connection x;
    AccessibilityBus bus(x);
    const DBusMessagePtr question = busId();
    // No connect() comes first: the call connects on its own when it has no connection.
    EXPECT_TRUE(bus.call(question.get(), deadlineIn(2s)));

    standIn.stop();
    EXPECT_FALSE(bus.call(question.get(), deadlineIn(2s)));
    // An explicit connect fails too while nothing listens at the address.
    EXPECT_FALSE(bus.connect(deadlineIn(2s)));

    standIn.start();
    // The restarted daemon is at the same path, so the call finds the bus again without a new
    // AccessibilityBus.
    EXPECT_TRUE(bus.call(question.get(), deadlineIn(2s)));
}

TEST_F(AccessibilityBusTest, AProgramThatNeverAnswersCostsOnlyTheDeadline)
{
    standIn.start();
    SilentPeer silent(standIn.address());
    ASSERT_FALSE(silent.name().isEmpty());
    X11Connection x;
    AccessibilityBus bus(x);
    ASSERT_TRUE(bus.connect(deadlineIn(2s)));
    // The silent peer runs inside this test process, so the bus must report this process's id for
    // its name.
    EXPECT_EQ(bus.processOf(silent.name(), deadlineIn(2s)), uint32_t(::getpid()))
        << "the bus knows who is behind a name";

    const DBusMessagePtr question = PrivateBusConnection::methodCall(
        silent.name().constData(), "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildren");
    QElapsedTimer clock;
    clock.start();
    // The silent peer never reads, so only the 300 ms deadline can end this call; at least 250 ms
    // allows for timer granularity, and under 1000 ms shows the call did not wait for a longer
    // default timeout.
    EXPECT_FALSE(bus.call(question.get(), deadlineIn(300ms)));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 1000) << "the call waited past its deadline";

    // The connection still serves the next question.
    const DBusMessagePtr id = busId();
    EXPECT_TRUE(bus.call(id.get(), deadlineIn(2s)));
}

TEST_F(AccessibilityBusTest, ABoxNoRectangleHoldsIsNoAnswer)
{
    standIn.start();
    X11Connection x;
    AccessibilityBus bus(x);
    ASSERT_TRUE(bus.connect(deadlineIn(2s)));
    // The largest int32, used to push an edge past what a rectangle can hold.
    constexpr dbus_int32_t most = std::numeric_limits<dbus_int32_t>::max();
    struct Case {
        const char* name;
        std::array<dbus_int32_t, 4> box;
        std::optional<QRect> extents;
    };
    // For example, {most, 0, most, 10} puts the far edge at most + most, which no int32 holds, and
    // {0, most - 5, 10, 10} puts the bottom at most + 5; {0, 0, most, most} keeps each edge at
    // most, so it is still a rectangle, and the all -1 box has negative sizes.
    const Case cases[] = {
        {"a window", {2021, 310, 320, 180}, QRect(2021, 310, 320, 180)},
        {"left of the screen", {-300, -20, 320, 180}, QRect(-300, -20, 320, 180)},
        {"empty", {2021, 310, 0, 0}, QRect(2021, 310, 0, 0)},
        {"GTK's answer for no place", {-1, -1, -1, -1}, std::nullopt},
        {"its far edge past the largest number", {most, 0, most, 10}, std::nullopt},
        {"its bottom past the largest number", {0, most - 5, 10, 10}, std::nullopt},
        {"the largest a rectangle holds", {0, 0, most, most}, QRect(0, 0, most, most)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own peer answering with its own box; it is destroyed at the end of
        // the iteration, which stops its thread.
        ExtentsPeer peer(standIn.address(), c.box);
        ASSERT_FALSE(peer.name().isEmpty());
        // The peer answers GetExtents on any path, so the object path only has to be well formed.
        EXPECT_EQ(AtSpi::extents(bus, {peer.name(), "/org/a11y/atspi/accessible/1"}, deadlineIn(2s)), c.extents);
    }
}

} // namespace
