/*
 * A bar button whose hover state lives in a HoverPopover: enter and leave events feed it, its
 * hovered signal sets the tile's look, and its popover signal shows or hides a title popover. A
 * click hands the button's action to the bar model, which runs it.
 */
#include "popbar/PopBarViewButton.h"

#include "popbar/PopBarModel.h"
#include "popbar/TitlePopover.h"
#include "widgets/BarGeometry.h"

PopBarViewButton::PopBarViewButton(PerformAction action, PopBarModel& bar, DelayScheduler& scheduler, QWidget* parent)
    : BarIconTile(action.actionMeta().icon, BarMetrics::tileIconSize, parent)
    , m_action(std::move(action))
    , m_bar(bar)
    , m_hover(m_action.actionMeta().title, scheduler)
{
    connect(&m_hover, &HoverPopover::hoveredChanged, this, &BarIconTile::setHoveredLook);
    connect(&m_hover, &HoverPopover::popoverChanged, this, &PopBarViewButton::showPopover);
    connect(this, &QAbstractButton::clicked, this, [this] { m_bar.runButtonAction(m_action); });
}

bool PopBarViewButton::isPopoverShown() const
{
    return m_popover && m_popover->isVisible();
}

void PopBarViewButton::enterEvent(QEnterEvent* event)
{
    m_hover.setHovering(true);
    BarIconTile::enterEvent(event);
}

void PopBarViewButton::leaveEvent(QEvent* event)
{
    m_hover.setHovering(false);
    BarIconTile::leaveEvent(event);
}

void PopBarViewButton::showPopover(bool shown)
{
    if (!shown) {
        if (m_popover)
            m_popover->hide();
        return;
    }
    // The popover is made only the first time it must show, as the button's child, and is kept for
    // later showings.
    if (!m_popover)
        m_popover = new TitlePopover(m_action.actionMeta().title, this);
    m_popover->showByAnchor();
}
