#pragma once

#include <QRect>
#include <QRegion>
#include <QWindow>

// Where a top-level window lies on screen, its decorations included. A frameless window has none, but
// Qt still works them out from the window manager's frame, and while the manager is framing the
// window that frame is one pixel square: the answer would shrink the window to a few pixels.
inline QRect windowFrame(const QWindow& window)
{
    return window.flags().testFlag(Qt::FramelessWindowHint) ? window.geometry() : window.frameGeometry();
}

// Whether the window shows at `position` (screen coordinates): inside its frame and, for a window cut
// down to a shape (a panel where no compositor draws its clear parts), inside that shape. Beside the
// shape the screen shows, and input goes to, the window below.
inline bool windowShowsAt(const QWindow& window, QPoint position)
{
    if (!windowFrame(window).contains(position))
        return false;
    const QRegion shape = window.mask();
    return shape.isEmpty() || !window.geometry().contains(position)
        || shape.contains(position - window.geometry().topLeft());
}
