#pragma once

#include "windows/HostingWindow.h"

#include <QSize>

class ScreenInfo;

// A titled window with a close button around a view laid out for a given size. It opens centred on
// the visible frame of the primary screen; where that size does not fit there, the window is shrunk
// to fit it, title bar included, and the view is laid out smaller: a view that scrolls itself keeps
// its own scrolling, and only a view that cannot be laid out that small is scrolled whole by the
// window. Its title bar is never placed off screen.
class TitledWindow : public HostingWindow {
    Q_OBJECT
public:
    // The window takes `view` over.
    TitledWindow(const QString& title, QWidget* view, QSize viewSize);

    // Sizes and places the window for the screens as they are now.
    void fitOn(const ScreenInfo& screens);

private:
    QSize m_viewSize;
};
