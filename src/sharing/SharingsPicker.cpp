/*
 * An invisible zero-size widget. Each time it is presented, it posts a main-queue task that asks
 * SharePicker to share its items, joined by newlines and anchored at its own top-left. When the
 * picker calls back, the widget clears its presented flag.
 */
#include "sharing/SharingsPicker.h"

#include "base/MainQueue.h"
#include "platform/SharePicker.h"

#include <QPointer>

SharingsPicker::SharingsPicker(SharePicker& picker, QStringList sharingItems, QWidget* parent)
    : QWidget(parent)
    , m_picker(picker)
    , m_sharingItems(std::move(sharingItems))
{
    setFixedSize(0, 0);
}

void SharingsPicker::setPresented(bool presented)
{
    if (presented != m_isPresented) {
        m_isPresented = presented;
        emit isPresentedChanged(presented);
    }
    if (!presented)
        return;
    // The QPointer turns null if the widget is destroyed before the task or the callback runs.
    QPointer<SharingsPicker> anchor(this);
    MainQueue::post([anchor] {
        if (!anchor)
            return;
        anchor->m_picker.share(anchor->m_sharingItems.join(QLatin1Char('\n')), anchor, QPoint(0, 0), [anchor] {
            if (anchor)
                anchor->chosen();
        });
    });
}

void SharingsPicker::chosen()
{
    setPresented(false);
}
