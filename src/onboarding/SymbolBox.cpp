/*
 * Paints one named symbol, rendered by Symbols::render in the given colour as an m_size square.
 * The square is centred in a box m_boxWidth wide and m_size tall. The widget's fixed size is reset
 * from sizeHint whenever the box width changes.
 */
#include "onboarding/SymbolBox.h"

#include "shared/Symbols.h"

#include <QPainter>

SymbolBox::SymbolBox(const QString& name, int size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_size(size)
    , m_color(color)
    , m_boxWidth(size)
{
    setFixedSize(sizeHint());
}

void SymbolBox::setSymbol(const QString& name, const QColor& color)
{
    // The same name and colour return without a repaint.
    if (name == m_name && color == m_color)
        return;
    m_name = name;
    m_color = color;
    update();
}

void SymbolBox::setBoxWidth(int width)
{
    // The width never falls below the symbol's size: with size 24, setBoxWidth(10) keeps 24.
    m_boxWidth = std::max(width, m_size);
    setFixedSize(sizeHint());
}

QSize SymbolBox::sizeHint() const
{
    return {m_boxWidth, m_size};
}

void SymbolBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRectF box(0, 0, m_size, m_size);
    box.moveCenter(QRectF(rect()).center());
    // The symbol is rendered afresh on every paint, at the widget's device pixel ratio.
    painter.drawImage(box, Symbols::render(m_name, box.size(), m_color, devicePixelRatioF()));
}
