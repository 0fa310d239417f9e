/*
 * Draws a round button of fixed size. The constructor fixes the widget to sizeHint. setLook stores
 * the symbol and its two colours and asks for a repaint. paintEvent fills the circle and centres
 * the rendered symbol inside it.
 */
#include "settings/CircleSymbolButton.h"

#include "shared/Symbols.h"

#include <QPainter>

#include <cmath>

CircleSymbolButton::CircleSymbolButton(qreal symbolSize, qreal padding, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbolSize(symbolSize)
    , m_padding(padding)
{
    setFocusPolicy(Qt::NoFocus);
    // The size is fixed once, from the two values set in the initialiser list; setLook does not
    // change it.
    setFixedSize(sizeHint());
}

void CircleSymbolButton::setLook(const QString& symbol, const QColor& symbolColor, const QColor& fill)
{
    // An unchanged look returns early without asking for a repaint.
    if (m_symbol == symbol && m_symbolColor == symbolColor && m_fill == fill)
        return;
    m_symbol = symbol;
    m_symbolColor = symbolColor;
    m_fill = fill;
    update();
}

QSize CircleSymbolButton::sizeHint() const
{
    // Rounding up keeps the circle at least as wide as the symbol plus both paddings: symbol 14.5
    // and padding 5 give ceil(24.5) = 25.
    const int diameter = static_cast<int>(std::ceil(m_symbolSize + 2 * m_padding));
    return QSize(diameter, diameter);
}

void CircleSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawEllipse(QRectF(rect()));
    // The box is centred in the widget, so any extra from rounding up the diameter is split evenly
    // around the symbol.
    const QRectF box((width() - m_symbolSize) / 2, (height() - m_symbolSize) / 2, m_symbolSize, m_symbolSize);
    painter.drawImage(box.topLeft(), Symbols::render(m_symbol, box.size(), m_symbolColor, devicePixelRatioF()));
}
