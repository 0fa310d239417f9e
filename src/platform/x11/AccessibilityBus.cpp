/*
 * Finds and keeps one private connection to the accessibility bus, and answers calls and
 * process-id questions over it. connect() drops a connection that is no longer connected and opens
 * a new one through open(). open() tries AT_SPI_BUS_ADDRESS, then the AT_SPI_BUS property of the X
 * root window, then asks the bus launcher over the session bus. call() connects first, so each
 * caller gets reconnection for free. processOf() caches answers by bus name, and the cache is
 * cleared when a dropped connection is let go.
 */
#include "platform/x11/AccessibilityBus.h"

#include <dbus/dbus.h>

#include <QFile>
#include <QFileInfo>

#include "platform/x11/XlibSupport.h"

namespace {
// The session bus address, as libdbus would find it without starting a bus of its own.
QByteArray sessionBusAddress()
{
    // An address set in the environment wins outright, even if nothing listens there.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime + QStringLiteral("/bus");
    // Falls back to the per-user socket. For example, XDG_RUNTIME_DIR=/run/user/1000 gives
    // "unix:path=/run/user/1000/bus", used only when that file exists.
    if (!runtime.isEmpty() && QFileInfo(socket).exists())
        return "unix:path=" + QFile::encodeName(socket);
    return {};
}

// The accessibility bus's address as its launcher on the session bus tells it (starting it if needed).
QByteArray addressFromSessionBus(Deadline deadline)
{
    const QByteArray session = sessionBusAddress();
    if (session.isEmpty())
        return {};
    // A session-bus connection just for this one question, released when the function returns;
    // only the address is kept.
    const std::unique_ptr<PrivateBusConnection> bus = PrivateBusConnection::open(session, deadline);
    if (!bus)
        return {};
    const DBusMessagePtr question = PrivateBusConnection::methodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                                     "GetAddress");
    const DBusMessagePtr reply = question ? bus->call(question.get(), deadline) : DBusMessagePtr();
    const char* address = nullptr;
    // No reply, or a reply whose first argument is not a string, gives an empty address, which
    // open() treats as no bus.
    if (!reply || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID))
        return {};
    // The string belongs to reply, so it is copied into the returned QByteArray before reply is
    // freed.
    return address;
}
} // namespace

AccessibilityBus::AccessibilityBus(X11Connection& x)
    : m_x(x)
{
}

bool AccessibilityBus::connect(Deadline deadline)
{
    // A connection that has gone away is dropped together with the process cache, because the
    // names in that cache belong to the old connection's bus.
    if (m_connection && !m_connection->isConnected()) {
        m_connection.reset();
        m_processes.clear();
    }
    if (!m_connection)
        m_connection = open(deadline);
    return m_connection != nullptr;
}

std::unique_ptr<PrivateBusConnection> AccessibilityBus::open(Deadline deadline)
{
    // Most direct first; the root window's property outlives a bus that went away.
    for (const QByteArray& address :
         {qgetenv("AT_SPI_BUS_ADDRESS"),
          m_x.isOpen() ? textProperty(m_x.display(), m_x.root(), m_x.atom("AT_SPI_BUS")) : QByteArray()}) {
        // Empty candidates are skipped. A candidate that opens no connection before the deadline
        // falls through to the next one.
        if (address.isEmpty())
            continue;
        if (std::unique_ptr<PrivateBusConnection> connection = PrivateBusConnection::open(address, deadline))
            return connection;
    }
    // The last resort: it goes through the session bus, where the launcher may have to start the
    // accessibility bus first.
    const QByteArray address = addressFromSessionBus(deadline);
    return address.isEmpty() ? nullptr : PrivateBusConnection::open(address, deadline);
}

DBusMessagePtr AccessibilityBus::call(DBusMessage* message, Deadline deadline)
{
    if (!message || !connect(deadline))
        return {};
    return m_connection->call(message, deadline);
}

std::optional<uint32_t> AccessibilityBus::processOf(const QByteArray& busName, Deadline deadline)
{
    // A cached answer comes back without a round trip on the bus.
    if (const auto known = m_processes.constFind(busName); known != m_processes.constEnd())
        return *known;
    const DBusMessagePtr question = PrivateBusConnection::methodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                                     DBUS_INTERFACE_DBUS, "GetConnectionUnixProcessID");
    const char* name = busName.constData();
    // The bus name goes as the single string argument. A message that cannot be built returns none
    // and caches nothing.
    if (!question || !dbus_message_append_args(question.get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID))
        return std::nullopt;
    const DBusMessagePtr reply = call(question.get(), deadline);
    dbus_uint32_t process = 0;
    if (!reply || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_UINT32, &process, DBUS_TYPE_INVALID))
        return std::nullopt;
    // Only a successful answer is cached; a failed question is asked again next time.
    m_processes.insert(busName, process);
    return process;
}
