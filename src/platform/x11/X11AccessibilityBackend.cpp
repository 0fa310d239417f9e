/*
 * Backs accessibility on X11. Trust means the X server offers both RECORD and XTEST, checked once
 * per object over Qt's XCB connection or, without one, over a connection of its own. The prompt
 * explains how to get such a session. The element probes go to the AT-SPI client with a 100 ms
 * limit.
 */
#include "platform/x11/X11AccessibilityBackend.h"

#include "platform/x11/AtSpiClient.h"
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QtGui/qguiapplication_platform.h>

#include <cstring>

#include "platform/x11/XlibSupport.h"
#include <xcb/xcb.h>

using namespace std::chrono_literals;

namespace {
constexpr auto kProbeLimit = 100ms;

bool serverOffers(xcb_connection_t* connection, const char* extension)
{
    // A failed request gives a null reply, read as absent; XCB allocates the reply with malloc, so
    // it is released with free.
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, uint16_t(std::strlen(extension)), extension), nullptr);
    const bool present = reply && reply->present;
    free(reply);
    return present;
}

// The Xlib form, for a connection opened here; the opcode, event and error bases are not needed.
bool serverOffers(Display* display, const char* extension)
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    return XQueryExtension(display, extension, &opcode, &event, &error);
}
} // namespace

X11AccessibilityBackend::X11AccessibilityBackend(AtSpiClient& atSpi)
    : m_atSpi(atSpi)
{
}

// Concurrent first callers block in call_once until the one probe finishes; later calls just read
// m_trusted.
bool X11AccessibilityBackend::isProcessTrusted()
{
    // The server's extensions do not change while it runs.
    std::call_once(m_trustChecked, [this] {
        // Qt's own connection when there is one: XCB may be asked from any thread.
        const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (xcb_connection_t* qtConnection = x11 ? x11->connection() : nullptr) {
            // XTEST is asked for only when RECORD is present.
            m_trusted = serverOffers(qtConnection, "RECORD") && serverOffers(qtConnection, "XTEST");
            return;
        }
        // Reached when there is no GUI application or it is not on the xcb platform; a connection
        // that fails to open counts as untrusted.
        X11Connection connection;
        m_trusted = connection.isOpen() && serverOffers(connection.display(), "RECORD")
            && serverOffers(connection.display(), "XTEST");
    });
    return m_trusted;
}

void X11AccessibilityBackend::promptForTrust()
{
    QMessageBox prompt;
    prompt.setIcon(QMessageBox::Information);
    prompt.setText(QCoreApplication::translate("X11AccessibilityBackend", "An X11 Session Is Needed"));
    prompt.setInformativeText(QCoreApplication::translate(
        "X11AccessibilityBackend",
        "QuillmothAI reads selections and types text through the X server's RECORD and XTEST extensions, "
        "which this session does not offer.\n"
        "\n"
        "Log out, choose an X11 (Xorg) session on the login screen, log in again and start QuillmothAI.\n"
        "\n"
        "To read selected text directly, QuillmothAI asks applications over the accessibility bus (AT-SPI, from "
        "the at-spi2-core package). Turn on assistive technologies in your desktop's accessibility settings, or "
        "run \"gsettings set org.gnome.desktop.interface toolkit-accessibility true\", then start your "
        "applications again. Without it, QuillmothAI reads the text an application selects, or has it copied."));
    // Modal: returns once the user closes the message.
    prompt.exec();
}

std::optional<AccessibleElement> X11AccessibilityBackend::focusedElement()
{
    return m_atSpi.focusedElement(kProbeLimit);
}

PointerLook X11AccessibilityBackend::elementUnderPointer()
{
    // The deadline is taken before the call, so the second value is true when the lookup used the
    // whole limit or more.
    const auto deadline = std::chrono::steady_clock::now() + kProbeLimit;
    std::optional<AccessibleElement> element = m_atSpi.elementUnderPointer(kProbeLimit);
    return {element, std::chrono::steady_clock::now() >= deadline};
}
