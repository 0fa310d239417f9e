/*
 * Lays out the bar's horizontal row: an inert leading tile, one button per model action, and a
 * chevron that toggles the dropdown when the model has more actions. The row takes its layout's
 * size hint as a fixed size and paints rounded bar material behind the tiles.
 */
#include "popbar/BarRow.h"

#include "popbar/PopBarModel.h"
#include "popbar/PopBarViewButton.h"
#include "widgets/BarGeometry.h"
#include "widgets/BarIconTile.h"
#include "widgets/BarPainting.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

BarRow::BarRow(PopBarModel& bar, DelayScheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_bar(bar)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The leading icon only shows the bar's mark; it does nothing.
    auto* leading = new BarIconTile(QStringLiteral("symbol:line.horizontal.3"), BarMetrics::tileIconSize, this);
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(leading);
    for (const PerformAction& action : m_bar.actions())
        row->addWidget(new PopBarViewButton(action, m_bar, scheduler, this));
    // The chevron exists only when there are more actions; otherwise m_more stays null, which sync
    // checks.
    if (!m_bar.moreActions().isEmpty()) {
        m_more = new BarIconTile(QStringLiteral("symbol:chevron.down"), BarMetrics::tileIconSize, this);
        m_more->setLookFollowsPointer(true);
        connect(m_more, &QAbstractButton::clicked, this, [this] { m_bar.setShowDropdown(!m_bar.showDropdown()); });
        row->addWidget(m_more);
    }
    // Fixed to the layout's size hint once all tiles are added, so the row never stretches.
    setFixedSize(row->sizeHint());
    sync();
}

void BarRow::sync()
{
    // The chevron turns 180 degrees while the dropdown shows; the constructor calls this once so
    // the chevron starts in step with the model.
    if (m_more)
        m_more->setTurn(m_bar.showDropdown() ? 180 : 0);
}

void BarRow::mousePressEvent(QMouseEvent* event)
{
    // Presses and releases are accepted so they do not reach the parent widget.
    event->accept();
}

void BarRow::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void BarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPainterPath shape = roundedRect(rect(), BarMetrics::cornerRadius);
    paintBarMaterial(painter, shape, this);
}
