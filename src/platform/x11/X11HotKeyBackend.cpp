#include "platform/x11/X11HotKeyBackend.h"

#include "platform/Log.h"
#include "platform/x11/X11HotKeyConnection.h"

namespace {

class X11HotKey final : public HotKey {
public:
    X11HotKey(std::weak_ptr<X11HotKeyConnection> connection, int id)
        : m_connection(std::move(connection))
        , m_id(id)
    {
    }
    ~X11HotKey() override
    {
        if (auto connection = m_connection.lock())
            connection->remove(m_id);
    }
    void setKeyDownHandler(std::function<void()> handler) override
    {
        if (auto connection = m_connection.lock())
            connection->setHandler(m_id, std::move(handler));
    }

private:
    std::weak_ptr<X11HotKeyConnection> m_connection;
    int m_id;
};

} // namespace

X11HotKeyBackend::X11HotKeyBackend()
    : m_connection(X11HotKeyConnection::open())
{
}

X11HotKeyBackend::~X11HotKeyBackend() = default;

HotKeyRegistration X11HotKeyBackend::registerHotKey(uint16_t keyCode, uint64_t modifierFlags)
{
    if (!m_connection)
        return {};
    const unsigned keycode = m_connection->keyboard().x11KeycodeFor(keyCode);
    const std::optional<unsigned> modifiers = m_connection->keyboard().x11ModifiersFor(modifierFlags);
    if (keycode == 0 || !modifiers) {
        logWarning(QStringLiteral(
                       "Global shortcut not registered: the keyboard has no key for key code %1 with modifiers 0x%2")
                       .arg(keyCode)
                       .arg(modifierFlags, 0, 16));
        return {};
    }
    const int id = m_connection->add({keycode, *modifiers});
    if (id == 0) {
        logWarning(QStringLiteral("Global shortcut not registered: another program holds the key combination"));
        return {nullptr, true};
    }
    return {std::make_unique<X11HotKey>(m_connection, id), false};
}
