/*
 * Watches a view's enter, leave and hide events and, after a delay, shows the view's title in a
 * frameless tool-tip label centred below it. Entering posts a delayed work item. Leaving or hiding
 * cancels the pending item and hides the label. The label is built on first use and then reused.
 */
#include "answer/HoverTooltipModifier.h"

#include "base/MainQueue.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

HoverTooltipModifier::HoverTooltipModifier(const QString& title, QWidget* view, int delayMs)
    : QObject(view)
    , m_title(title)
    , m_view(view)
    , m_delayMs(delayMs)
{
    view->setAttribute(Qt::WA_Hover);
    view->installEventFilter(this);
}

HoverTooltipModifier::~HoverTooltipModifier()
{
    if (m_hoverWorkItem)
        m_hoverWorkItem->cancel();
    // The label has no parent, so it is deleted here. QPointer makes this a no-op if the label is
    // already gone.
    delete m_popover;
}

bool HoverTooltipModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        switch (event->type()) {
        case QEvent::Enter:
            hoverChanged(true);
            break;
        case QEvent::Leave:
            hoverChanged(false);
            break;
        case QEvent::Hide:
            disappeared();
            break;
        default:
            break;
        }
    }
    // Events are only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

void HoverTooltipModifier::hoverChanged(bool inside)
{
    if (m_hoverWorkItem)
        m_hoverWorkItem->cancel();
    if (m_title.isEmpty() || !inside) {
        setShouldPopover(false);
        return;
    }
    auto item = std::make_shared<CancellableWorkItem>([this] { setShouldPopover(true); });
    m_hoverWorkItem = item;
    // The posted closure holds its own reference to the item, so the item outlives m_hoverWorkItem
    // being replaced by a later entry.
    MainQueue::postAfter(m_delayMs, [item] { item->perform(); });
}

void HoverTooltipModifier::disappeared()
{
    if (m_hoverWorkItem)
        m_hoverWorkItem->cancel();
    m_hoverWorkItem.reset();
    // The popover belongs to the view's window; it goes with the view.
    if (m_popover)
        m_popover->hide();
}

void HoverTooltipModifier::setShouldPopover(bool shown)
{
    m_shouldPopover = shown;
    if (!shown) {
        if (m_popover)
            m_popover->hide();
        return;
    }
    if (!m_popover) {
        m_popover = new QLabel(m_title);
        m_popover->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        m_popover->setAttribute(Qt::WA_ShowWithoutActivating);
        QFont headline = m_popover->font();
        headline.setPixelSize(13);
        headline.setBold(true);
        m_popover->setFont(headline);
        m_popover->setContentsMargins(5, 5, 5, 5);
        m_popover->setStyleSheet(QStringLiteral(
            "QLabel { background: #2A2A35; color: white; border: 1px solid rgba(255,255,255,40); border-radius: 6px; }"));
    }
    m_popover->adjustSize();
    // The label is centred 4 pixels below the view: a 30-wide view at global x 100 centres at 115,
    // so a 50-wide label is moved to x 90.
    const QPoint below = m_view->mapToGlobal(QPoint(m_view->width() / 2, m_view->height() + 4));
    m_popover->move(below.x() - m_popover->width() / 2, below.y());
    m_popover->show();
}
