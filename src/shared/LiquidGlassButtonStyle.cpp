/*
 * Draws a glass-like push button in layers: a shadow of rings, the glass fill, a white sheen and
 * rim, then a symbol and text centred together. The style maps prominence, hovering and pressing
 * to sizes, opacities and a scale. Painting takes the resting and the hovered appearance and
 * blends their shadow and sheen by hoverAmount, so these fade rather than jump.
 */
#include "shared/LiquidGlassButtonStyle.h"

#include "shared/ColorTheme.h"
#include "shared/LiquidGlass.h"
#include "shared/Symbols.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Linear blend: hover 0 gives resting and 1 gives hovered. A shadow opacity going from 0.12 to
// 0.18 gives 0.15 at hover 0.5.
qreal mix(qreal resting, qreal hovered, qreal hover)
{
    return resting + (hovered - resting) * hover;
}

QFont labelFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor white(qreal opacity)
{
    QColor color(Qt::white);
    color.setAlphaF(opacity);
    return color;
}

} // namespace

LiquidGlassButtonStyle::Appearance LiquidGlassButtonStyle::appearance(bool pressed) const
{
    // Prominent buttons are larger in every measure: 16 px text, paddings of 10 and 14 and a
    // corner of 14, against 14, 8, 10 and 12.
    const bool p = prominent;
    const bool h = isHovering;
    Appearance look;
    look.fontPixelSize = p ? 16 : 14;
    look.verticalPadding = p ? 10 : 8;
    look.horizontalPadding = p ? 14 : 10;
    look.cornerRadius = p ? 14 : 12;
    look.foreground = ColorTheme::isDark() ? QColor(Qt::white) : QColor(Qt::black);
    look.sheenStartOpacity = h ? 0.22 : 0.16;
    look.sheenEndOpacity = h ? 0.08 : 0.10;
    look.shadowOpacity = h ? 0.18 : 0.12;
    look.shadowRadius = h ? 10 : 6;
    look.shadowOffsetY = 6;
    // Pressing wins over hovering.
    look.scale = pressed ? 0.98 : (h ? 1.02 : 1.0);
    return look;
}

LiquidGlassButton::LiquidGlassButton(bool prominent, const QString& symbol, int symbolSize, const QString& text,
                                     QWidget* parent)
    : AnimatedStyleButton(LiquidGlassButtonStyle::animationMs, parent)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
{
    m_style.prominent = prominent;
    setText(text);
}

void LiquidGlassButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    update();
}

QSize LiquidGlassButton::sizeHint() const
{
    const LiquidGlassButtonStyle::Appearance look = m_style.appearance(false);
    int width = 0;
    int height = 0;
    // A symbol alone is a square of its size. Text adds an 8-pixel gap when a symbol comes before
    // it.
    if (!m_symbol.isEmpty()) {
        width = m_symbolSize;
        height = m_symbolSize;
    }
    if (!text().isEmpty()) {
        const QFontMetrics metrics(labelFont(look.fontPixelSize));
        width += (width > 0 ? 8 : 0) + metrics.horizontalAdvance(text());
        height = std::max(height, metrics.height());
    }
    // A regular button with a 20-pixel symbol and 60-pixel text is 20 + 8 + 60 + 2 × 10 = 108
    // wide.
    return {static_cast<int>(width + 2 * look.horizontalPadding), static_cast<int>(height + 2 * look.verticalPadding)};
}

void LiquidGlassButton::paintEvent(QPaintEvent*)
{
    // Both appearances are unpressed and differ only in hovering, so they give the two ends of
    // each blend below.
    LiquidGlassButtonStyle resting = m_style;
    resting.isHovering = false;
    LiquidGlassButtonStyle hovered = m_style;
    hovered.isHovering = true;
    const LiquidGlassButtonStyle::Appearance a = resting.appearance(false);
    const LiquidGlassButtonStyle::Appearance b = hovered.appearance(false);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A button with nothing to act on looks it, rather than taking a press that does nothing.
    if (!isEnabled())
        painter.setOpacity(0.35);
    // Room for the shadow below and the hover scale around the body.
    const QRectF body = QRectF(rect()).adjusted(2, 1, -2, -4);
    // Scaling about the body's centre keeps the button in place as it grows or shrinks.
    painter.translate(body.center());
    painter.scale(scale(), scale());
    painter.translate(-body.center());

    QPainterPath shape;
    shape.addRoundedRect(body, a.cornerRadius, a.cornerRadius);

    // A few offset, fading rings stand in for the blurred shadow.
    const qreal shadowOpacity = mix(a.shadowOpacity, b.shadowOpacity, hoverAmount());
    const qreal shadowRadius = mix(a.shadowRadius, b.shadowRadius, hoverAmount());
    painter.save();
    // The shadow is shifted down by half its offset, 3 pixels.
    painter.translate(0, a.shadowOffsetY / 2);
    for (int ring = 1; ring <= 3; ++ring) {
        QColor shade(Qt::black);
        // Ring n is fainter (opacity / n) and wider (n × radius / 4). The resting radius 6 gives
        // pens of 1.5, 3 and 4.5 pixels.
        shade.setAlphaF(shadowOpacity / ring);
        painter.setPen(QPen(shade, ring * shadowRadius / 4));
        painter.drawPath(shape);
    }
    painter.restore();

    // The glass is drawn after the rings, so it covers their inner halves.
    LiquidGlassModifier{a.cornerRadius}.paint(painter, body);

    QLinearGradient sheen(body.topLeft(), body.bottomRight());
    sheen.setColorAt(0, white(mix(a.sheenStartOpacity, b.sheenStartOpacity, hoverAmount())));
    sheen.setColorAt(1, white(mix(a.sheenEndOpacity, b.sheenEndOpacity, hoverAmount())));
    painter.fillPath(shape, sheen);

    QLinearGradient rim(body.topLeft(), body.bottomRight());
    rim.setColorAt(0, white(LiquidGlassButtonStyle::rimStartOpacity));
    rim.setColorAt(1, white(LiquidGlassButtonStyle::rimEndOpacity));
    painter.setPen(QPen(QBrush(rim), 1));
    painter.drawPath(shape);

    // The label: symbol, then text, centred together.
    const QFont font = labelFont(a.fontPixelSize);
    const int textWidth = text().isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(text());
    const int symbolWidth = m_symbol.isEmpty() ? 0 : m_symbolSize;
    const int gap = symbolWidth > 0 && textWidth > 0 ? 8 : 0;
    // Symbol, gap and text form one run centred on the body: x starts half the run's width left of
    // the centre.
    qreal x = body.center().x() - (symbolWidth + gap + textWidth) / 2.0;
    if (symbolWidth > 0) {
        const QPointF corner(x, body.center().y() - m_symbolSize / 2.0);
        painter.drawImage(
            corner, Symbols::render(m_symbol, QSizeF(m_symbolSize, m_symbolSize), a.foreground, devicePixelRatioF()));
        x += symbolWidth + gap;
    }
    if (textWidth > 0) {
        painter.setFont(font);
        painter.setPen(a.foreground);
        // The text box is the text's advance plus one pixel, left-aligned at x and vertically
        // centred in the body.
        painter.drawText(QRectF(x, body.top(), textWidth + 1, body.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}
