/*
 * Paints a fixed-size rounded badge: a translucent wash of the stored colour over the whole
 * widget, then the named symbol in full colour, centred at a fixed size.
 */
#include "settings/IconView.h"

#include "shared/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kInset = 5;
constexpr qreal kSymbolSize = 16;
constexpr qreal kCornerRadius = 6;
} // namespace

IconView::IconView(const QString& icon, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(color)
{
    // Fixed at the 34 by 34 hint, so no layout stretches or squeezes the badge.
    setFixedSize(sizeHint());
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    QColor wash = m_color;
    // The wash's opacity replaces whatever alpha the stored colour carried.
    wash.setAlphaF(0.2f);
    painter.fillPath(shape, wash);

    // The symbol at its font size, fitted into the 24-point frame inside the inset.
    const QRectF frame = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    QRectF symbol(0, 0, kSymbolSize, kSymbolSize);
    // The insets are equal on all sides, so the frame's centre is the widget's centre.
    symbol.moveCenter(frame.center());
    const QImage image = Symbols::render(m_icon, symbol.size(), m_color, devicePixelRatioF());
    painter.drawImage(symbol, image);
}
