#pragma once

#include <QRect>
#include <QRegion>
#include <QVariant>
#include <QWindow>

// Where a top-level window lies on screen, its decorations included. A frameless window has none, but
// Qt still works them out from the window manager's frame, and while the manager is framing the
// window that frame is one pixel square: the answer would shrink the window to a few pixels.
inline QRect windowFrame(const QWindow& window)
{
    return window.flags().testFlag(Qt::FramelessWindowHint) ? window.geometry() : window.frameGeometry();
}

// The window's property holding the part of it that takes input, where `InputShape` narrowed it.
inline constexpr char inputShapeProperty[] = "quillmothInputShape";

// Whether the window shows at `position` (screen coordinates): inside its frame and, for a window cut
// down to a shape (a panel where no compositor draws its clear parts) or taking input only inside
// one (a translucent panel), inside that shape. Beside the shape input goes to the window below.
inline bool windowShowsAt(const QWindow& window, QPoint position)
{
    if (!windowFrame(window).contains(position))
        return false;
    if (!window.geometry().contains(position))
        return true;
    const QPoint local = position - window.geometry().topLeft();
    const QRegion mask = window.mask();
    if (!mask.isEmpty())
        return mask.contains(local);
    const QVariant input = window.property(inputShapeProperty);
    return !input.isValid() || input.value<QRegion>().contains(local);
}
