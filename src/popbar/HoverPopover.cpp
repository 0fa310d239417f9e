/*
 * Tracks hover for one bar button. setHovering changes the hovered flag at once and schedules the
 * popover flag to follow after delayMs, cancelling any task still pending first. Each signal fires
 * only when its flag actually changes.
 */
#include "popbar/HoverPopover.h"

HoverPopover::HoverPopover(QString title, DelayScheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_scheduler(scheduler)
{
}

HoverPopover::~HoverPopover()
{
    // The scheduled lambda captures this, so a task still pending must not run after destruction.
    if (m_hoverTask)
        m_hoverTask->cancel();
}

void HoverPopover::setHovering(bool hovering)
{
    // If the pointer leaves and returns within 200 ms, the pending leave is cancelled, which
    // closes the popover at once. The new entry then opens it again 200 ms later.
    cancelPending();
    if (m_isHovered != hovering) {
        m_isHovered = hovering;
        emit hoveredChanged(hovering);
    }
    // Recorded so cancelPending knows whether dropping the task must close the popover.
    m_taskIsEntry = hovering;
    m_hoverTask = m_scheduler.schedule(delayMs, [this, hovering] {
        m_hoverTask.reset();
        // An empty title never opens the popover, however long the pointer rests.
        setShouldPopover(hovering && !m_title.isEmpty());
    });
}

void HoverPopover::cancelPending()
{
    if (!m_hoverTask)
        return;
    m_hoverTask->cancel();
    m_hoverTask.reset();
    // A pending entry is simply dropped; a pending leave still closes the popover, at once.
    if (!m_taskIsEntry)
        setShouldPopover(false);
}

void HoverPopover::setShouldPopover(bool shown)
{
    if (m_shouldPopover == shown)
        return;
    m_shouldPopover = shown;
    emit popoverChanged(shown);
}
