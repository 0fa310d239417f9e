#include "windows/PanelPlacement.h"

#include <algorithm>

namespace {
constexpr qreal kGapAbove = 18;
constexpr qreal kDropBelow = 48;
constexpr qreal kGapBelow = 18;
constexpr qreal kScreenMargin = 20;
} // namespace

std::optional<ScreenFrames> screenUnderPointer(const QList<ScreenFrames>& screens, QPointF pointer)
{
    const auto screen = std::find_if(screens.begin(), screens.end(),
                                     [&](const ScreenFrames& s) { return mouseInRect(pointer, s.frame); });
    if (screen == screens.end())
        return std::nullopt;
    return *screen;
}

PanelPlace placeNearPointer(QPointF pointer, QSizeF size, const QRectF& visible)
{
    // y grows upward: the visible frame's top edge is its largest y.
    const qreal visibleTop = visible.top() + visible.height();
    const qreal height = size.height();

    qreal x = pointer.x() - size.width() / 2;
    if (x <= visible.left())
        x = visible.left();
    x = std::min(x, visible.left() + visible.width() - size.width());

    // A pointer on a panel or dock outside the visible frame still leaves the panel inside it.
    const qreal above = std::max(pointer.y() + kGapAbove, visible.top());
    if (above + height <= visibleTop)
        return {{x, above}, false};
    const qreal below = std::min({pointer.y() - kDropBelow, pointer.y() - kGapBelow - height, visibleTop - height});
    if (below >= visible.top())
        return {{x, below}, true};

    // On neither side: the panel covers the pointer whatever happens, but never leaves the screen.
    const qreal roomAbove = visibleTop - above;
    const qreal roomBelow = pointer.y() - kGapBelow - visible.top();
    const qreal topEdgeFirst = visibleTop - height;
    if (roomAbove >= roomBelow)
        return {{x, topEdgeFirst}, false};
    return {{x, std::min(visible.top(), topEdgeFirst)}, true};
}

qreal panelHeightLimit(const QRectF& visible)
{
    return std::max(visible.height() - 2 * kScreenMargin, qreal(0));
}
