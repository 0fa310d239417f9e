#include "platform/x11/PrivateBusConnection.h"

#include <dbus/dbus.h>

void DBusMessageUnref::operator()(DBusMessage* message) const
{
    if (message)
        dbus_message_unref(message);
}

namespace {
// A call needs at least this long to be worth sending.
constexpr int kShortestCallMs = 1;
} // namespace

std::unique_ptr<PrivateBusConnection> PrivateBusConnection::open(const QByteArray& address, Deadline deadline)
{
    dbus_threads_init_default();
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.constData(), &error);
    dbus_error_free(&error);
    if (!connection)
        return nullptr;
    // A bus that goes away must not end the program.
    dbus_connection_set_exit_on_disconnect(connection, false);
    std::unique_ptr<PrivateBusConnection> opened(new PrivateBusConnection(connection));
    // The bus wants Hello first; dbus_bus_register would wait for its answer without a time limit.
    const DBusMessagePtr hello = methodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    if (!hello || !opened->call(hello.get(), deadline))
        return nullptr;
    return opened;
}

PrivateBusConnection::PrivateBusConnection(DBusConnection* connection)
    : m_connection(connection)
{
}

PrivateBusConnection::~PrivateBusConnection()
{
    dbus_connection_close(m_connection);
    dbus_connection_unref(m_connection);
}

bool PrivateBusConnection::isConnected() const
{
    return dbus_connection_get_is_connected(m_connection);
}

DBusMessagePtr PrivateBusConnection::call(DBusMessage* message, Deadline deadline)
{
    const int left = millisecondsLeft(deadline);
    if (left < kShortestCallMs || !isConnected())
        return {};
    DBusError error;
    dbus_error_init(&error);
    DBusMessagePtr reply(dbus_connection_send_with_reply_and_block(m_connection, message, left, &error));
    dbus_error_free(&error);
    dropUnread();
    return reply;
}

void PrivateBusConnection::dropUnread()
{
    // Replies that came after their caller gave up, and the bus's own notices: nobody reads them.
    while (DBusMessage* unread = dbus_connection_pop_message(m_connection))
        dbus_message_unref(unread);
}

DBusMessagePtr PrivateBusConnection::methodCall(const char* destination, const char* path, const char* interface,
                                                const char* method)
{
    return DBusMessagePtr(dbus_message_new_method_call(destination, path, interface, method));
}
