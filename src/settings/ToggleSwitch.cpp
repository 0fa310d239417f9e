/*
 * Paints a checkable button as a pill-shaped switch whose knob sits on the left when off and on
 * the right when on.
 */
#include "settings/ToggleSwitch.h"

#include "shared/ColorTheme.h"

#include <QPainter>
#include <QPainterPath>

ToggleSwitch::ToggleSwitch(const QColor& tint, QWidget* parent)
    : QAbstractButton(parent)
    , m_tint(tint)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track is inset by one pixel so the 1.5-wide focus outline stays inside the widget.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    QColor trackColor = isChecked() ? m_tint : (ColorTheme::isDark() ? QColor(80, 80, 86) : QColor(216, 216, 220));
    if (!isEnabled())
        trackColor.setAlphaF(0.5f);
    QPainterPath trackShape;
    trackShape.addRoundedRect(track, radius, radius);
    painter.fillPath(trackShape, trackColor);
    if (hasFocus()) {
        painter.setPen(QPen(m_tint.lighter(140), 1.5));
        painter.drawPath(trackShape);
    }

    // At the fixed 38×22 size the track is 36×20, so the knob is 16 across, at x 3 when off and at
    // x 19 when on.
    const qreal knobSize = track.height() - 4;
    const qreal knobX = isChecked() ? track.right() - 2 - knobSize : track.left() + 2;
    const QRectF knob(knobX, track.top() + 2, knobSize, knobSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    // A faint copy drawn half a pixel lower, before the knob itself, acts as the knob's shadow.
    painter.drawEllipse(knob.translated(0, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}
