#include "platform/x11/X11KeySynthesizer.h"

#include "platform/x11/Keysyms.h"
#include "platform/x11/RemappedKeys.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/XTestKeyboard.h"

#include <QThread>

#include "platform/x11/XlibSupport.h"
#include <X11/keysym.h>

using namespace std::chrono_literals;

namespace {
constexpr auto kActivationLimit = 1s;
} // namespace

X11KeySynthesizer::X11KeySynthesizer()
{
    // A run that ended while it typed may have left keycodes mapped to its characters; then it left
    // their journal too.
    if (!RemappedKeys::hasJournal())
        return;
    X11Connection x;
    if (x.isOpen())
        RemappedKeys::undoLeftovers(x.display());
}

X11KeySynthesizer::~X11KeySynthesizer() = default;

X11Connection& X11KeySynthesizer::connection()
{
    if (!m_connection)
        m_connection = std::make_unique<X11Connection>();
    return *m_connection;
}

XTestKeyboard& X11KeySynthesizer::keyboard()
{
    if (!m_keyboard)
        m_keyboard = std::make_unique<XTestKeyboard>(connection());
    return *m_keyboard;
}

bool X11KeySynthesizer::waitUntilNoKeyIsHeld(std::chrono::milliseconds limit)
{
    return !m_stopped && connection().isOpen() && keyboard().waitUntilNoKeyIsHeld(limit);
}

bool X11KeySynthesizer::activateWindow(WindowId window)
{
    if (!m_stopped && activate(window))
        return true;
    // No key follows a failed activation: the connection closes on the thread that used it, and
    // the next insertion, on whatever thread, opens its own.
    finish();
    return false;
}

bool X11KeySynthesizer::activate(WindowId window)
{
    X11Connection& x = connection();
    if (!x.isOpen())
        return false;
    Display* display = x.display();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false; // the window is gone
    if (hasFocus(window))
        return true;

    if (readProperty(display, x.root(), x.atom("_NET_SUPPORTING_WM_CHECK"))) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = x.atom("_NET_ACTIVE_WINDOW");
        message.xclient.format = 32;
        message.xclient.data.l[0] = 2; // a request on the user's behalf, which window managers honour
        message.xclient.data.l[1] = long(x.serverTime());
        XSendEvent(display, x.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    } else {
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    XFlush(display);

    const Deadline deadline = deadlineIn(kActivationLimit);
    while (std::chrono::steady_clock::now() < deadline) {
        if (hasFocus(window))
            return true;
        QThread::msleep(10);
    }
    return hasFocus(window);
}

bool X11KeySynthesizer::hasFocus(WindowId window)
{
    Display* display = connection().display();
    if (activeWindow(display, connection().root()) != window)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // The focus is on the window itself or on one of its children.
    while (focus && focus != PointerRoot && focus != window)
        focus = parentWindow(display, focus);
    return focus == window;
}

void X11KeySynthesizer::typeCharacter(char32_t character, std::chrono::milliseconds hold)
{
    if (m_stopped || !connection().isOpen())
        return;
    if (const unsigned long keysym = keysymForCharacter(character))
        keyboard().type(keysym, hold);
}

void X11KeySynthesizer::pressChord(uint16_t keyCode, uint64_t modifierFlags, std::chrono::milliseconds hold)
{
    if (m_stopped || !connection().isOpen())
        return;
    if (const unsigned long keysym = keysymForKeyCode(keyCode))
        keyboard().pressChord(keysym, modifierKeysyms(modifierFlags), hold);
}

void X11KeySynthesizer::finish()
{
    m_keyboard.reset();
    m_connection.reset();
}

// A key already pressed is let go by the call that pressed it; the insertion's own finish() puts
// back the remapped keycodes.
void X11KeySynthesizer::stop()
{
    m_stopped = true;
}
