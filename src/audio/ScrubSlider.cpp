/*
 * Turns mouse input into values from 0 to the maximum. A left press opens an edit, moves report
 * values only while it is open, and a left release sends the last value before closing the edit.
 */
#include "audio/ScrubSlider.h"

#include <QMouseEvent>

#include <algorithm>

ScrubSlider::ScrubSlider(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

double ScrubSlider::valueAt(qreal x) const
{
    // A zero-width slider gives 0 rather than dividing by zero.
    if (width() <= 0)
        return 0;
    // Example: width 200, x 50, maximum 30 gives 7.5; x of -10 gives 0 and x of 260 gives 30.
    return std::clamp(x / width(), 0.0, 1.0) * m_maximum;
}

void ScrubSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_editing = true;
    emit editingChanged(true);
    emit valueEdited(valueAt(event->position().x()));
}

void ScrubSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_editing)
        emit valueEdited(valueAt(event->position().x()));
}

void ScrubSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_editing || event->button() != Qt::LeftButton)
        return;
    m_editing = false;
    // The last value is sent before editingChanged(false), so listeners take it while the edit is
    // still open.
    emit valueEdited(valueAt(event->position().x()));
    emit editingChanged(false);
}
