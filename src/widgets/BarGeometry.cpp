/*
 * Decides the geometry of the pop-up bar's overflow list: its height, the height of the bar's
 * window, and whether the list fits below the pointer on the screen under it.
 */
#include "widgets/BarGeometry.h"

#include "platform/ScreenInfo.h"

#include <algorithm>

qreal overflowListHeight(int overflowCount)
{
    // Example: 3 actions give 120; 5 give 200, capped at 180; a negative count gives 0.
    return std::min(BarMetrics::overflowRowAllowance * std::max(overflowCount, 0), BarMetrics::overflowMaxHeight);
}

qreal popBarWindowHeight(int overflowCount, bool canShowDropdownBelow, bool showDropdown)
{
    // Example: a list of 3 opening above gives 44 + 120 = 164 whether open or closed, while a
    // closed list that opens below gives 44.
    if (canShowDropdownBelow && !showDropdown)
        return BarMetrics::closedFrameHeight;
    return BarMetrics::closedFrameHeight + overflowListHeight(overflowCount);
}

bool canShowDropdownBelow(QPointF pointer, const std::optional<QRectF>& visibleFrame, int overflowCount)
{
    if (!visibleFrame)
        return false;
    const qreal height = overflowListHeight(overflowCount);
    // y grows upward: the area spans from pointer.y - height up to pointer.y. Edges count as inside,
    // so an empty area at the pointer still fits.
    const QRectF& frame = *visibleFrame;
    // Example: pointer (100, 500) in a frame from (0, 0) to (1000, 1000) with 3 actions: 320 ≤
    // 1000 and 500 − 120 = 380 ≥ 0, so the list fits.
    return pointer.x() >= frame.left() && pointer.x() + BarMetrics::belowTestWidth <= frame.right()
        && pointer.y() - height >= frame.top() && pointer.y() <= frame.bottom();
}

bool canShowDropdownBelow(const ScreenInfo& screens, int overflowCount)
{
    const QPointF pointer = screens.mouseLocation();
    for (const ScreenFrames& screen : screens.screens()) {
        // The first screen whose frame holds the pointer decides; with none, the list opens above.
        if (mouseInRect(pointer, screen.frame))
            return canShowDropdownBelow(pointer, screen.visibleFrame, overflowCount);
    }
    return canShowDropdownBelow(pointer, std::nullopt, overflowCount);
}
