/*
 * Paints a rounded panel in the page colours, read afresh at each paint, so a scheme change shows
 * at the next repaint.
 */
#include "settings/RoundedPanel.h"

#include "settings/SettingsPageColors.h"

#include <QPainter>
#include <QPainterPath>

RoundedPanel::RoundedPanel(qreal borderOpacity, QWidget* parent)
    : QWidget(parent)
    , m_borderOpacity(borderOpacity)
{
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    // The fill and the outline share this radius, so the outline, inset by half a point, follows
    // the fill's edge.
    constexpr qreal radius = 12;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, SettingsPageColors::panelFill());
    QColor border = SettingsPageColors::border();
    // The stored opacity replaces only the alpha; the border's hue comes from the current scheme.
    border.setAlphaF(float(m_borderOpacity));
    // Inset by half the line, so that all of it falls inside the widget.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setPen(QPen(border, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(outline);
}
