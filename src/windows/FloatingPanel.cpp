#include "windows/FloatingPanel.h"

#include <QLayout>
#include <QMouseEvent>

namespace {
Qt::WindowFlags panelFlags(bool key)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (!key)
        flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}
} // namespace

FloatingPanel::FloatingPanel(bool key, bool main, bool translucent)
    : HostingWindow(panelFlags(key))
    , m_key(key)
    , m_main(main)
{
    setAttribute(Qt::WA_ShowWithoutActivating, !key);
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
}

bool FloatingPanel::event(QEvent* event)
{
    const bool handled = HostingWindow::event(event);
    if (event->type() == QEvent::LayoutRequest)
        fitContentKeepingLowerEdge();
    return handled;
}

void FloatingPanel::fitContentKeepingLowerEdge()
{
    const QSize wanted = layout()->totalSizeHint().expandedTo(layout()->totalMinimumSize());
    if (!wanted.isValid() || wanted == size())
        return;
    const QRect current = geometry();
    const int bottom = current.top() + current.height();
    setGeometry(QRect(QPoint(current.left(), bottom - wanted.height()), wanted));
}

void FloatingPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - pos();
    HostingWindow::mousePressEvent(event);
}

void FloatingPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOffset && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *m_dragOffset);
    HostingWindow::mouseMoveEvent(event);
}

void FloatingPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset.reset();
    HostingWindow::mouseReleaseEvent(event);
}
