/*
 * Paints one symbol image from Symbols::render inside a fixed square sized to the requested size.
 */
#include "settings/SymbolView.h"

#include "shared/Symbols.h"

#include <QPainter>

#include <cmath>

SymbolView::SymbolView(const QString& symbol, qreal size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_color(color)
{
    // Rounds up, so a 13.5 size gets a 14-pixel side and nothing is clipped.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), Symbols::render(m_symbol, QSizeF(m_size, m_size), m_color, devicePixelRatioF()));
}
