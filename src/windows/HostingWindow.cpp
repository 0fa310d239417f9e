/*
 * A top-level window that hosts one content view in a zero-margin vertical layout, optionally
 * wrapped in a scroll area. The scroll area can be added before or after the content is set; both
 * functions keep the content in exactly one place, the layout or the scroll area.
 */
#include "windows/HostingWindow.h"

#include "shared/ScrollIndicator.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

HostingWindow::HostingWindow(Qt::WindowFlags flags)
    : QWidget(nullptr, flags)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void HostingWindow::hostInScrollArea()
{
    // At most one scroll area is made; later calls do nothing.
    if (m_scrollArea)
        return;
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    drawAsScrollIndicator(m_scrollArea->horizontalScrollBar());
    drawAsScrollIndicator(m_scrollArea->verticalScrollBar());
    layout()->addWidget(m_scrollArea);
    if (m_content) {
        layout()->removeWidget(m_content);
        m_scrollArea->setWidget(m_content);
    }
}

void HostingWindow::setContentView(QWidget* view)
{
    // Setting the same view again returns early, so it is neither deleted nor added twice.
    if (m_content == view)
        return;
    if (m_content) {
        if (m_scrollArea)
            m_scrollArea->takeWidget();
        else
            layout()->removeWidget(m_content);
        m_content->hide();
        // Out of the window first: whichever of the two is deleted first, neither takes the other along.
        m_content->setParent(nullptr);
        // deleteLater defers destruction to the event loop, so a view replaced from inside one of
        // its own handlers is not freed while that handler runs.
        m_content->deleteLater();
    }
    m_content = view;
    if (!view)
        return;
    if (m_scrollArea)
        m_scrollArea->setWidget(view);
    else
        layout()->addWidget(view);
}
