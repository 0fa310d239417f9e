#include "platform/x11/X11Compositor.h"

#include <QGuiApplication>

#include "platform/x11/XlibSupport.h"
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/xfixesproto.h>
#include <xcb/xcb.h>

X11Compositor::X11Compositor()
{
    Display* display = qtDisplay();
    if (!display)
        return;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    m_selection = XInternAtom(display, name.constData(), False);
    int fixesEvent = 0;
    int fixesError = 0;
    int major = 0;
    int minor = 0;
    if (XFixesQueryExtension(display, &fixesEvent, &fixesError) && XFixesQueryVersion(display, &major, &minor)) {
        XFixesSelectSelectionInput(display, DefaultRootWindow(display), m_selection,
                                   XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                       | XFixesSelectionClientCloseNotifyMask);
        m_fixesEvent = fixesEvent;
        qGuiApp->installNativeEventFilter(this);
    }
    // Asked once the notices are on their way: a manager that comes in between is not missed.
    m_owned = XGetSelectionOwner(display, m_selection) != 0;
}

X11Compositor::~X11Compositor()
{
    if (m_fixesEvent >= 0 && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool X11Compositor::offersTranslucency() const
{
    if (m_fixesEvent >= 0)
        return m_owned;
    Display* display = qtDisplay();
    return display && m_selection && XGetSelectionOwner(display, m_selection) != 0;
}

bool X11Compositor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != m_fixesEvent + XFixesSelectionNotify)
        return false;
    const auto* notice = reinterpret_cast<const xXFixesSelectionNotifyEvent*>(event);
    if (notice->selection == m_selection)
        m_owned = notice->owner != None;
    return false; // others may watch the same selection
}
