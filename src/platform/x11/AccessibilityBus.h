#pragma once

#include "platform/x11/PrivateBusConnection.h"
#include "platform/x11/X11Connection.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <memory>
#include <optional>

// The accessibility bus (AT-SPI) as one thread sees it: found and connected on first use, and again
// after it went away. Every call gives up at its deadline.
class AccessibilityBus {
public:
    explicit AccessibilityBus(X11Connection& x);

    // Connects unless connected; false when no bus answered before the deadline.
    bool connect(Deadline deadline);

    // The reply to `message`, or none (no bus, an error, or no answer in time).
    DBusMessagePtr call(DBusMessage* message, Deadline deadline);

    // The process behind a connection to the bus, as the bus itself knows it.
    std::optional<uint32_t> processOf(const QByteArray& busName, Deadline deadline);

private:
    std::unique_ptr<PrivateBusConnection> open(Deadline deadline);

    X11Connection& m_x;
    std::unique_ptr<PrivateBusConnection> m_connection;
    // Unique bus names are never reused while the bus runs.
    QHash<QByteArray, uint32_t> m_processes;
};
