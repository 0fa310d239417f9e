#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// Sizes of the pop-up bar, in points.
namespace BarMetrics {
inline constexpr qreal tileSize = 40; // every icon tile, and the bar row's height
inline constexpr qreal tileIconSize = 20;
inline constexpr qreal closedFrameHeight = 44;
inline constexpr qreal overflowRowAllowance = 40; // the list's room per action; its rows are taller
inline constexpr qreal overflowMaxHeight = 180;
inline constexpr qreal overflowWidth = 200;
inline constexpr qreal belowTestWidth = 220;
inline constexpr qreal listOffsetBelow = 40;
inline constexpr qreal listOffsetAbove = 50;
inline constexpr qreal horizontalPadding = 6;
inline constexpr qreal cornerRadius = 8;
inline constexpr qreal compactButtonSize = 28;
inline constexpr qreal compactPadding = 6;
inline constexpr qreal loadingRowWidth = 150;
inline constexpr qreal smartEditWidth = 300;
inline constexpr qreal smartEditHeight = 50;
} // namespace BarMetrics

// The height of the overflow list's area: 40 per action, at most 180. Its rows are 50 high, so the
// last of them is partly hidden until the user scrolls.
qreal overflowListHeight(int overflowCount);

// The height of the full bar's frame. When the list opens above, its room stays reserved while it is
// closed, so the bar does not jump when the list opens.
qreal popBarWindowHeight(int overflowCount, bool canShowDropdownBelow, bool showDropdown);

// Whether the overflow list fits below the pointer: the 220-wide area of the list's height hanging
// under `pointer` lies wholly inside `visibleFrame`. Both in screen coordinates with y upward; without
// a screen the list opens above.
bool canShowDropdownBelow(QPointF pointer, const std::optional<QRectF>& visibleFrame, int overflowCount);

class ScreenInfo;

// The same test on the visible frame of the screen under the pointer, so that the list also opens the
// right way on a second monitor.
bool canShowDropdownBelow(const ScreenInfo& screens, int overflowCount);
