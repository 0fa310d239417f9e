#include "platform/x11/X11HotKeyConnection.h"

#include "platform/Log.h"

#include <QMetaObject>

#include <algorithm>

// Xlib last: its macros clash with other headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

std::shared_ptr<X11HotKeyConnection> X11HotKeyConnection::open()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        logCritical(QStringLiteral("Global shortcut: cannot open the X display"));
        return nullptr;
    }
    return std::shared_ptr<X11HotKeyConnection>(new X11HotKeyConnection(display));
}

X11HotKeyConnection::X11HotKeyConnection(_XDisplay* display)
    : m_display(display)
    , m_errors(std::make_unique<X11Errors>(display))
    , m_keyboard(X11KeyboardMap::load(display))
{
    // Holding the keys sends one press, not a press-release pair per repeat.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
}

X11HotKeyConnection::~X11HotKeyConnection()
{
    m_notifier.reset();
    m_errors.reset();
    XCloseDisplay(m_display); // drops every grab of this connection
}

int X11HotKeyConnection::add(Combination combination)
{
    int& count = m_grabCounts[combination];
    if (count == 0 && !grab(combination)) {
        m_grabCounts.erase(combination);
        return 0;
    }
    ++count;
    m_registrations.push_back({m_nextId, combination, {}});
    return m_nextId++;
}

void X11HotKeyConnection::remove(int id)
{
    const auto found = std::find_if(m_registrations.begin(), m_registrations.end(),
                                    [id](const Registration& registration) { return registration.id == id; });
    if (found == m_registrations.end())
        return;
    const Combination combination = found->combination;
    m_registrations.erase(found);
    if (--m_grabCounts[combination] == 0) {
        m_grabCounts.erase(combination);
        ungrab(combination);
    }
}

void X11HotKeyConnection::setHandler(int id, std::function<void()> handler)
{
    for (Registration& registration : m_registrations) {
        if (registration.id == id)
            registration.handler = std::move(handler);
    }
}

bool X11HotKeyConnection::grab(Combination combination)
{
    const Window root = DefaultRootWindow(m_display);
    m_errors->clear();
    for (unsigned variant : lockVariants()) {
        XGrabKey(m_display, static_cast<int>(combination.keycode), combination.modifiers | variant, root, False,
                 GrabModeAsync, GrabModeAsync);
    }
    XSync(m_display, False);
    // Events read during the sync wait in Xlib's queue, where the socket notifier does not see them.
    QMetaObject::invokeMethod(
        m_notifier.get(), [this] { readEvents(); }, Qt::QueuedConnection);
    if (m_errors->lastErrorCode() == 0)
        return true;
    ungrab(combination); // the variants that were granted
    return false;
}

void X11HotKeyConnection::ungrab(Combination combination)
{
    const Window root = DefaultRootWindow(m_display);
    for (unsigned variant : lockVariants())
        XUngrabKey(m_display, static_cast<int>(combination.keycode), combination.modifiers | variant, root);
    XFlush(m_display);
}

std::array<unsigned, 4> X11HotKeyConnection::lockVariants() const
{
    const unsigned numLock = m_keyboard.lockModifiers() & ~static_cast<unsigned>(LockMask);
    return {0u, static_cast<unsigned>(LockMask), numLock, LockMask | numLock};
}

void X11HotKeyConnection::readEvents()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == KeyRelease && event.xkey.keycode == m_heldKeycode) {
            m_heldKeycode = 0;
        } else if (event.type == KeyPress && event.xkey.keycode != m_heldKeycode) {
            m_heldKeycode = event.xkey.keycode;
            const unsigned modifierBits = ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask
                | Mod5Mask;
            keyPressed({event.xkey.keycode, event.xkey.state & modifierBits & ~m_keyboard.lockModifiers()});
        }
    }
}

void X11HotKeyConnection::keyPressed(Combination combination)
{
    // Handlers may register or release hot keys: call copies.
    std::vector<std::function<void()>> handlers;
    for (const Registration& registration : m_registrations) {
        if (registration.combination == combination && registration.handler)
            handlers.push_back(registration.handler);
    }
    for (const auto& handler : handlers)
        handler();
}
