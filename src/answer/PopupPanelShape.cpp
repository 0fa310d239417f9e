/*
 * Shapes a translucent floating panel to the pop-up. The visible and clickable area becomes the
 * rounded glass rectangle plus the close button's circle, mapped into panel coordinates. Opaque
 * panels and other windows are left unshaped.
 */
#include "answer/PopupPanelShape.h"

#include "shared/CloseButtonStyle.h"
#include "windows/FloatingPanel.h"

#include <QPainterPath>

void shapePanelToPopup(QWidget& view, const QWidget& closeButton, int inset, double radius)
{
    auto* panel = qobject_cast<FloatingPanel*>(view.window());
    if (!panel || !panel->translucent())
        return;
    QPainterPath glass;
    glass.addRoundedRect(QRectF(view.rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
    QRect circle(0, 0, CloseButtonStyle::size, CloseButtonStyle::size);
    circle.moveCenter(closeButton.geometry().center());
    // The rounded path is flattened to a polygon first, since QRegion holds no curves.
    const QRegion shape = QRegion(glass.toFillPolygon().toPolygon()) + QRegion(circle, QRegion::Ellipse);
    panel->setContentShape(shape.translated(view.mapTo(panel, QPoint())));
}
