/*
 * Lays rows out by hand in a vertical stack and animates reorders. setRows stores the new order
 * and calls place. place computes each row's rectangle from the margins, the spacing and the row's
 * height for the given width. It then either sets each row's geometry directly or moves the row
 * with a property animation inside one parallel group. Resizes and layout requests call place
 * again without sliding.
 */
#include "settings/SlidingColumn.h"

#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QSet>

SlidingColumn::SlidingColumn(const QMargins& margins, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_margins(margins)
    , m_spacing(spacing)
    , m_slide(new QParallelAnimationGroup(this))
{
}

// Rows are held through QPointer, so a row deleted elsewhere drops out of this list rather than
// dangling.
QList<QWidget*> SlidingColumn::rows() const
{
    QList<QWidget*> rows;
    for (const QPointer<QWidget>& row : m_rows) {
        if (row)
            rows.append(row);
    }
    return rows;
}

void SlidingColumn::setRows(const QList<QWidget*>& rows, bool animated)
{
    const QSet<QWidget*> shownBefore(m_rows.cbegin(), m_rows.cend());
    m_rows.clear();
    for (QWidget* row : rows) {
        m_rows.append(row);
        if (!shownBefore.contains(row))
            row->show();
    }
    place(animated ? shownBefore : QSet<QWidget*>());
}

void SlidingColumn::place(const QSet<QWidget*>& sliding)
{
    // Clearing the group deletes the previous animations. A slide that was cut short leaves its
    // rows where they stopped, and this pass moves them on from there.
    m_slide->stop();
    m_slide->clear();
    const int rowWidth = std::max(0, width() - m_margins.left() - m_margins.right());
    int top = m_margins.top();
    for (QWidget* row : rows()) {
        const int height = row->hasHeightForWidth() ? row->heightForWidth(rowWidth) : row->sizeHint().height();
        const QRect place(m_margins.left(), top, rowWidth, height);
        if (sliding.contains(row) && row->geometry() != place) {
            auto* slide = new QPropertyAnimation(row, "geometry", m_slide);
            slide->setDuration(slideMs);
            slide->setEasingCurve(QEasingCurve::InOutQuad);
            slide->setEndValue(place);
        } else {
            row->setGeometry(place);
        }
        top += height + m_spacing;
    }
    // Subtracts the spacing that was added after the last row. Example: top and bottom margins 8,
    // spacing 4, rows 20 and 30 high. top ends at 8+24+34 = 66, so the minimum height is 66-4+8 =
    // 70.
    const int contentHeight = top - (m_rows.isEmpty() ? 0 : m_spacing) + m_margins.bottom();
    if (minimumHeight() != contentHeight) {
        setMinimumHeight(contentHeight);
        updateGeometry();
    }
    m_slide->start();
}

void SlidingColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rows hang from the top: only a new width moves them.
    if (event->oldSize().width() != width())
        place({});
}

// A row whose content changed its height.
bool SlidingColumn::event(QEvent* event)
{
    // Layout requests are ignored while a slide runs, because place() would stop the running
    // animations.
    if (event->type() == QEvent::LayoutRequest && m_slide->state() != QAbstractAnimation::Running)
        place({});
    return QWidget::event(event);
}
