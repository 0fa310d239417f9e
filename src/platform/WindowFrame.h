#pragma once

#include <QRect>
#include <QWindow>

// Where a top-level window lies on screen, its decorations included. A frameless window has none, but
// Qt still works them out from the window manager's frame, and while the manager is framing the
// window that frame is one pixel square: the answer would shrink the window to a few pixels.
inline QRect windowFrame(const QWindow& window)
{
    return window.flags().testFlag(Qt::FramelessWindowHint) ? window.geometry() : window.frameGeometry();
}
