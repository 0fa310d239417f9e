#pragma once

#include "platform/x11/X11Connection.h"

#include <QByteArray>

#include <memory>

struct DBusConnection;
struct DBusMessage;

struct DBusMessageUnref {
    void operator()(DBusMessage* message) const;
};
using DBusMessagePtr = std::unique_ptr<DBusMessage, DBusMessageUnref>;

// A D-Bus connection of our own (libdbus, private): no main loop, no handlers and no match rules,
// so nothing is ever dispatched; each call blocks only its own thread and only until its deadline.
// Used by one thread; closed when destroyed.
class PrivateBusConnection {
public:
    // Connects to the bus at `address` and says hello; none when that fails or takes past the deadline.
    static std::unique_ptr<PrivateBusConnection> open(const QByteArray& address, Deadline deadline);
    ~PrivateBusConnection();
    PrivateBusConnection(const PrivateBusConnection&) = delete;
    PrivateBusConnection& operator=(const PrivateBusConnection&) = delete;

    bool isConnected() const;

    // Sends `message` and waits for its reply; none for an error reply, a late one, or no time left.
    DBusMessagePtr call(DBusMessage* message, Deadline deadline);

    static DBusMessagePtr methodCall(const char* destination, const char* path, const char* interface,
                                     const char* method);

private:
    explicit PrivateBusConnection(DBusConnection* connection);
    void dropUnread();

    DBusConnection* m_connection;
};
