/*
 * Lays out the full bar. The BarRow is always there, and on each sync the DropDownPicker is
 * created when the model's showDropdown flag is on and released when it is off. layOut sizes the
 * face to the wider of row and list and to the model's window height. It then pins both to the
 * right edge, with the row on top or at the bottom depending on canShowDropdownBelow. paintedShape
 * joins rounded regions of row and list, and a left release on the empty face closes the bar.
 */
#include "popbar/FullBarFace.h"

#include "popbar/BarRow.h"
#include "popbar/DropDownPicker.h"
#include "popbar/PopBarModel.h"
#include "widgets/BarGeometry.h"
#include "widgets/BarPainting.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// The list's area is drawn 5 points below where it is laid out.
constexpr qreal listInnerOffset = 5;
} // namespace

FullBarFace::FullBarFace(PopBarModel& bar, DelayScheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_bar(bar)
    , m_row(new BarRow(bar, scheduler, this))
{
    // Syncing at once creates the list if the model is already open, and gives the face its first
    // fixed size.
    sync();
}

void FullBarFace::sync()
{
    m_row->sync();
    if (m_bar.showDropdown() && !m_picker) {
        PopBarModel* bar = &m_bar;
        // The callbacks capture the model, not this face, so a row's choice writes the bar's flags
        // directly. The resulting changed signal brings the face back here to close the list.
        m_picker = new DropDownPicker(
            m_bar.moreActions(), m_bar.ctx(), overflowListHeight(m_bar.moreActions().size()), BarMetrics::overflowWidth,
            [bar](bool loading) { bar->setLoadingFlag(loading); }, [bar](bool show) { bar->setShowDropdown(show); },
            this);
        m_picker->show();
    } else if (!m_bar.showDropdown() && m_picker) {
        // The list may be closing from one of its own rows' clicks.
        m_picker->hide();
        // Deferred deletion, since the row that was clicked may still be on the stack. The
        // QPointer also becomes null if the picker is deleted some other way.
        m_picker->deleteLater();
        m_picker = nullptr;
    }
    layOut();
}

void FullBarFace::layOut()
{
    const qreal listWidth = m_picker ? BarMetrics::overflowWidth : 0;
    // The list's width counts only while it is open. A closed list leaves the face as wide as the
    // row.
    const qreal width = qMax<qreal>(m_row->width(), listWidth);
    const qreal height = m_bar.windowHeight();
    setFixedSize(qRound(width), qRound(height));

    const bool below = m_bar.canShowDropdownBelow();
    // With the list below, the row is first at the top. Otherwise it sits on the bottom edge: for
    // a height of 300 and a tile size of 40, its top is 260.
    const qreal rowTop = below ? 0 : height - BarMetrics::tileSize;
    // The row is right-aligned, so when the list is wider the row sits flush with the list's right
    // edge.
    m_row->move(qRound(width - m_row->width()), qRound(rowTop));
    if (m_picker) {
        const qreal listHeight = overflowListHeight(m_bar.moreActions().size());
        const qreal laidOutTop = below ? BarMetrics::listOffsetBelow
                                       : height - listHeight - BarMetrics::listOffsetAbove;
        // The list's laid-out top is listOffsetBelow when it opens below. Otherwise it is height
        // minus listHeight minus listOffsetAbove. Both cases are then shifted down by
        // listInnerOffset.
        m_picker->move(qRound(width - BarMetrics::overflowWidth), qRound(laidOutTop + listInnerOffset));
        // Raised so the list stays above the row where their rectangles overlap.
        m_picker->raise();
    }
}

QRegion FullBarFace::paintedShape() const
{
    const auto rounded = [](const QRect& area) {
        return QRegion(roundedRect(area, BarMetrics::cornerRadius).toFillPolygon().toPolygon());
    };
    QRegion shape = rounded(m_row->geometry());
    if (m_picker)
        shape += rounded(m_picker->geometry());
    return shape;
}

void FullBarFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Only the row's shadow is painted here; the list's OptionStack paints its own.
    paintSoftShadow(painter, roundedRect(m_row->geometry(), BarMetrics::cornerRadius), QColor(0, 0, 0, 51), 4);
}

// Only clicks on the empty area around the row and the list arrive here: a tap there closes the bar.
void FullBarFace::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes this widget the one that receives the matching release.
    event->accept();
}

void FullBarFace::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release still inside the face closes the bar. A press dragged off the
    // face and released outside does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_bar.closeBar();
    event->accept();
}
