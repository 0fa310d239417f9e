/*
 * Paints one overflow row as a flat button: a translucent white highlight when lit, the cached
 * icon at the left, then the title. The hover state lives in the shared StateManager. Entering
 * stores this row's action id, and leaving clears it. Each row repaints on every change and lights
 * only if the stored id equals its own action's.
 */
#include "popbar/OverflowRow.h"

#include "popbar/StateManager.h"
#include "widgets/BarGeometry.h"
#include "widgets/IconImage.h"

#include <QPainter>

namespace {
// Taller than the list's room for each action, on purpose: the list scrolls to its last rows.
constexpr qreal rowHeight = 50;
constexpr qreal padding = 8;
constexpr qreal iconFrame = 30;
constexpr qreal spacing = 8;
constexpr int titlePixelSize = 14;
} // namespace

OverflowRow::OverflowRow(PerformAction action, StateManager& stateManager, QWidget* parent)
    : QAbstractButton(parent)
    , m_action(std::move(action))
    , m_stateManager(stateManager)
{
    QFont title = font();
    title.setPixelSize(titlePixelSize);
    title.setWeight(QFont::Medium);
    setFont(title);
    setFocusPolicy(Qt::NoFocus);
    // Fixed height of 50; the width expands to fill the list.
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Every row listens, so the row that lost the highlight repaints too.
    connect(&m_stateManager, &StateManager::hoveredOptionIdChanged, this, qOverload<>(&QWidget::update));
}

bool OverflowRow::isHighlighted() const
{
    return m_stateManager.hoveredOptionId() == m_action.id();
}

QSize OverflowRow::sizeHint() const
{
    return QSize(BarMetrics::overflowWidth, rowHeight);
}

void OverflowRow::enterEvent(QEnterEvent* event)
{
    m_stateManager.setHoveredOptionId(m_action.id());
    QAbstractButton::enterEvent(event);
}

void OverflowRow::leaveEvent(QEvent* event)
{
    m_stateManager.setHoveredOptionId(std::nullopt);
    QAbstractButton::leaveEvent(event);
}

void OverflowRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHighlighted())
        painter.fillRect(rect(), QColor(255, 255, 255, 26));
    // The icon is centred vertically: (50 − 30) / 2 = 10.
    const qreal iconTop = (height() - iconFrame) / 2;
    const qreal dpr = devicePixelRatioF();
    // The icon is rebuilt only when it is missing or the ratio differs, for instance after the
    // window moves to a screen with another scale.
    if (m_icon.isNull() || m_icon.devicePixelRatio() != dpr)
        m_icon = iconImage(m_action.actionMeta().icon, BarMetrics::tileIconSize, iconFrame, dpr);
    painter.drawImage(QPointF(padding, iconTop), m_icon);
    // The title starts at 8 + 30 + 8 = 46 and stops 8 short of the right edge, so a row 250 wide
    // gets 196 for its title.
    const QRectF titleArea(padding + iconFrame + spacing, 0, width() - (padding + iconFrame + spacing) - padding,
                           height());
    painter.setPen(Qt::white);
    // Titles are the actions' own words, shown as they are.
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter, m_action.actionMeta().title);
}
