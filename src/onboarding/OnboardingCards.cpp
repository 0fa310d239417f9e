/*
 * Builds the two card widgets used by the setup steps: an option card that can be tapped and shows
 * whether it is chosen, and an info card with no action. Both cards share one row layout from
 * `cardRow` (symbol, text column and, for options, a trailing mark) and one text column from
 * `textColumn`, which hands its description label back through a reference so the card can expose
 * it. An option card's whole look comes from `m_isSelected`: `showSelection` recolours the
 * symbols, and `paintEvent` fills and outlines the card from `surfaceColor` and `borderColor`. Any
 * change to the flag must therefore go through `setSelected`.
 */
#include "onboarding/OnboardingCards.h"

#include "onboarding/OnboardingStyle.h"
#include "onboarding/SymbolBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Card spacing in pixels: padding on all four sides inside a card, the gap between symbol, text
// and mark, the gap between title and description, and the symbol box width that both card kinds
// share.
constexpr int kInset = 20;
constexpr int kRowSpacing = 16;
constexpr int kTextSpacing = 4;
constexpr int kSymbolBox = 30;

// The title over its description; the description wraps onto as many lines as it needs.
QWidget* textColumn(const QString& title, const QString& description, QLabel*& descriptionLabel, QWidget* parent)
{
    const OnboardingColors colors = OnboardingColors::current();
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kTextSpacing);
    layout->addWidget(makeLabel(title, OnboardingFonts::headline(), colors.primaryText, column, Qt::AlignLeft, true));
    // The description label goes back to the caller through the reference so the card can keep a
    // pointer for `descriptionLabel()`. Its parent is the column.
    descriptionLabel = makeLabel(description, OnboardingFonts::body(), colors.secondaryText, column, Qt::AlignLeft,
                                 true);
    layout->addWidget(descriptionLabel);
    // Expanding width lets the column take whatever the row leaves. Height-for-width lets the
    // wrapped description's line count decide the column's height.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    column->setSizePolicy(policy);
    return column;
}

// Installs the row layout on `card` itself, so each card calls this once, in its constructor. The
// height-for-width policy passes the wrapping text's height up, so a card grows with a longer
// description.
QHBoxLayout* cardRow(QWidget* card)
{
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(kInset, kInset, kInset, kInset);
    row->setSpacing(kRowSpacing);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    card->setSizePolicy(policy);
    return row;
}

} // namespace

OptionCard::OptionCard(const QString& icon, const QString& title, const QString& description, bool isSelected,
                       std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_isSelected(isSelected)
{
    // The icon and the mark share one size, taken from the 17-pixel title2 type: 17 × 1.2 = 20.4,
    // which rounds to 20.
    const int size = symbolSize(OnboardingFonts::title2());
    auto* row = cardRow(this);
    // Created transparent. `showSelection` below gives the icon its real colour.
    m_icon = new SymbolBox(icon, size, Qt::transparent, this);
    m_icon->setBoxWidth(kSymbolBox);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(textColumn(title, description, m_description, this), 1, Qt::AlignVCenter);
    m_mark = new SymbolBox(QStringLiteral("circle"), size, Qt::transparent, this);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
    // Must run after both symbol boxes exist. It colours them and picks the mark's symbol from the
    // initial selection.
    showSelection();

    // A tap only runs the callback; the card's selection changes when the page calls
    // `setSelected`. An empty function is skipped.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

void OptionCard::setSelected(bool selected)
{
    // An unchanged value skips the recolour and the repaint.
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    showSelection();
}

void OptionCard::showSelection()
{
    const OnboardingColors colors = OnboardingColors::current();
    const QColor symbolColor = m_isSelected ? colors.accent : colors.secondaryText;
    // Keeps the icon's own symbol name and changes only its colour: accent when selected,
    // secondary text otherwise. The mark also swaps between an empty circle and a filled check.
    m_icon->setSymbol(m_icon->name(), symbolColor);
    m_mark->setSymbol(m_isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), symbolColor);
    // The surface and border are derived from the flag at paint time, so a repaint is enough to
    // show them.
    update();
}

QColor OptionCard::surfaceColor() const
{
    const OnboardingColors colors = OnboardingColors::current();
    if (!m_isSelected)
        return colors.cardSurface;
    // The selected surface is the accent at alpha 0.1, a tint over the page background rather than
    // the card surface.
    QColor tint = colors.accent;
    tint.setAlphaF(0.1f);
    return tint;
}

QColor OptionCard::borderColor() const
{
    return m_isSelected ? OnboardingColors::current().accent : QColor(Qt::transparent);
}

void OptionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is stroked on the edge of the card's own rectangle and takes no room of its own.
    const qreal half = borderWidth / 2;
    QPainterPath shape;
    // With borderWidth 2, half is 1. On a 300×80 card the path runs from (1,1) to (299,79), so the
    // 2-pixel stroke centred on it covers pixels 0 to 2 and stays inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), cornerRadius, cornerRadius);
    painter.fillPath(shape, surfaceColor());
    // Unselected cards get only the fill, with no stroke at all.
    if (m_isSelected) {
        painter.setPen(QPen(borderColor(), borderWidth));
        painter.drawPath(shape);
    }
}

InfoCard::InfoCard(const QString& icon, const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent)
{
    auto* row = cardRow(this);
    auto* symbol = new SymbolBox(icon, symbolSize(OnboardingFonts::title2()), OnboardingColors::current().accent, this);
    symbol->setBoxWidth(kSymbolBox);
    // Top alignment, unlike the option card's vertical centring, keeps the symbol beside the title
    // when the description runs to several lines.
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(textColumn(title, description, m_description, this), 1, Qt::AlignTop);
}

void InfoCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Uses the same corner radius as an option card but no half-border inset, because nothing is
    // stroked here.
    shape.addRoundedRect(QRectF(rect()), OptionCard::cornerRadius, OptionCard::cornerRadius);
    painter.fillPath(shape, OnboardingColors::current().cardSurface);
}
