#pragma once

#include "platform/Compositor.h"

#include <QAbstractNativeEventFilter>

// A compositing manager announces itself by owning the selection _NET_WM_CM_S<screen>. Made once the
// application is, it follows that selection's owner from the X server's notices, so that asking
// costs no round trip to the server. GUI thread only.
class X11Compositor final : public Compositor, private QAbstractNativeEventFilter {
public:
    X11Compositor();
    ~X11Compositor() override;
    X11Compositor(const X11Compositor&) = delete;
    X11Compositor& operator=(const X11Compositor&) = delete;

    bool offersTranslucency() const override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    unsigned long m_selection = 0;
    // The first event number of the XFixes extension; none without it, when the server is asked at
    // every call.
    int m_fixesEvent = -1;
    bool m_owned = false;
};
