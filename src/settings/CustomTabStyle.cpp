/*
 * Draws one tab of the settings strip and animates its selection. m_selectedness runs between 0
 * and 1 through a spring animation that setSelected starts. That value blends the text and symbol
 * colour in paintEvent, sets the size through scale(), and sets the strength of the wash that
 * paintFill draws for the parent. A separate bounce animation drives m_symbolScale, which resizes
 * only the symbol. Both animations delete themselves when stopped and are held through QPointer,
 * so a new change stops the running one before replacing it.
 */
#include "settings/CustomTabStyle.h"

#include "shared/ColorTheme.h"
#include "shared/Symbols.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kPadding = 8;
constexpr int kContentHeight = 56;
constexpr qreal kSymbolSize = 20;
constexpr int kTitlePixelSize = 12;
constexpr int kSpacing = 8;
constexpr qreal kSelectedScale = 1.05;
constexpr int kSpringMs = 300;
constexpr int kBounceMs = 400;

// Each channel, alpha included, moves linearly, and amount is clamped to 0..1 so a spring
// overshoot yields the end colour. From transparent to an alpha-0.3 wash at 0.5 gives alpha 0.15.
QColor blend(const QColor& from, const QColor& to, qreal amount)
{
    const qreal t = std::clamp(amount, 0.0, 1.0);
    return QColor::fromRgbF(
        from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

} // namespace

CustomTabStyle::CustomTabStyle(const QString& title, const QString& systemImage, bool isSelected, QWidget* parent)
    : QAbstractButton(parent)
    , m_systemImage(systemImage)
    , m_isSelected(isSelected)
    , m_selectedness(isSelected ? 1 : 0)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // 56 points of content plus 8 of padding above and below give 72.
    setFixedHeight(kContentHeight + 2 * kPadding);
    QFont font = this->font();
    font.setPixelSize(kTitlePixelSize);
    font.setWeight(QFont::Medium);
    setFont(font);
}

QColor CustomTabStyle::foreground(bool selected)
{
    if (!selected)
        return QColor(142, 142, 147);
    return ColorTheme::isDark() ? QColor(Qt::white) : QColor(Qt::black);
}

QColor CustomTabStyle::background(bool selected)
{
    if (!selected)
        return Qt::transparent;
    QColor wash = ColorTheme::isDark() ? ColorTheme::accent() : colorFromHex(QStringLiteral("#9D3DE4"));
    wash.setAlphaF(0.3f);
    return wash;
}

void CustomTabStyle::setSelected(bool selected)
{
    // Setting the current state again starts neither the spring nor the bounce.
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    // Stopping the running spring deletes it. The new spring then starts from the current
    // m_selectedness, so a quick reversal carries on from where the look is and does not jump.
    if (m_spring)
        m_spring->stop();
    // A spring of 0.3 s that settles with a little overshoot.
    m_spring = new QVariantAnimation(this);
    m_spring->setDuration(kSpringMs);
    m_spring->setEasingCurve(QEasingCurve(QEasingCurve::OutBack));
    m_spring->setStartValue(m_selectedness);
    m_spring->setEndValue(selected ? 1.0 : 0.0);
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_selectedness = value.toDouble();
        if (parentWidget())
            parentWidget()->update(); // the fill, drawn by the strip
        update();
    });
    m_spring->start(QAbstractAnimation::DeleteWhenStopped);
    bounce();
}

// Up, a little under, and back: the symbol's answer to every change of the selection.
void CustomTabStyle::bounce()
{
    if (m_bounce)
        m_bounce->stop();
    m_bounce = new QVariantAnimation(this);
    m_bounce->setDuration(kBounceMs);
    m_bounce->setStartValue(1.0);
    // Over the 400 ms, the symbol peaks at 1.2 after 120 ms and dips to 0.95 after 260 ms.
    m_bounce->setKeyValueAt(0.3, 1.2);
    m_bounce->setKeyValueAt(0.65, 0.95);
    m_bounce->setEndValue(1.0);
    m_bounce->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_bounce, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_symbolScale = value.toDouble();
        update();
    });
    m_bounce->start(QAbstractAnimation::DeleteWhenStopped);
}

qreal CustomTabStyle::scale() const
{
    // m_selectedness 0.5 gives 1.025; a spring overshoot of 1.1 gives 1.055.
    return 1 + (kSelectedScale - 1) * m_selectedness;
}

void CustomTabStyle::paintFill(QPainter& painter) const
{
    // Zero or below, which OutBack can reach briefly while unselecting, paints no wash.
    if (m_selectedness <= 0)
        return;
    // geometry() is in the parent's coordinates, which is why this must be given the strip's
    // painter. The rectangle grows about its centre and reaches past the button's edges.
    const QRectF area(geometry());
    const QSizeF scaled = area.size() * scale();
    QRectF fill(QPointF(), scaled);
    fill.moveCenter(area.center());
    painter.fillRect(fill, blend(Qt::transparent, background(true), m_selectedness));
}

void CustomTabStyle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = this->scale();
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    // Everything drawn below is scaled about the widget's centre, so the tab grows in place.
    painter.scale(scale, scale);
    painter.translate(-centre);

    const QColor color = blend(foreground(false), foreground(true), m_selectedness);
    const QFontMetricsF metrics(font());
    // The symbol, the gap and one line of text are stacked and centred vertically as one block.
    const qreal contentHeight = kSymbolSize + kSpacing + metrics.height();
    const qreal top = centre.y() - contentHeight / 2;
    const QRectF symbol(centre.x() - kSymbolSize / 2, top, kSymbolSize, kSymbolSize);
    QRectF bounced(QPointF(), symbol.size() * m_symbolScale);
    bounced.moveCenter(symbol.center());
    // The symbol is rendered with 1.05 times the device ratio, so it keeps enough pixels when the
    // painter scales the tab up.
    painter.drawImage(bounced,
                      Symbols::render(m_systemImage, bounced.size(), color, devicePixelRatioF() * kSelectedScale));
    painter.setPen(color);
    painter.drawText(QRectF(rect().left(), symbol.bottom() + kSpacing, width(), metrics.height()), Qt::AlignCenter,
                     text());
}
