/*
 * Draws one action row and keeps it in step with the preferences. The pin look and the visibility
 * of the move buttons are read from the preferences and updated on their change signals. Clicks on
 * the buttons write moves and pin toggles straight to the preferences. Hovering starts a 200 ms
 * animation that sets m_highlightLevel, and paintEvent tints a rounded rectangle by that level. A
 * left press followed by a left release inside the row selects its action.
 */
#include "settings/ActionRow.h"

#include "actions/ActionPreferences.h"
#include "settings/CircleSymbolButton.h"
#include "settings/IconHue.h"
#include "settings/SettingsLabel.h"
#include "shared/ColorTheme.h"
#include "shared/Icon.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// The 22-point icon sits centred in a 40×40 frame, so the rows line up whatever the icon's shape.
constexpr qreal iconSize = 22;
constexpr int iconFrame = 40;
constexpr int titlePixelSize = 16;
constexpr qreal cornerRadius = 10;
constexpr int highlightFadeMs = 200;

QColor textColor()
{
    return ColorTheme::isDark() ? QColor(Qt::white) : QColor(Qt::black);
}

QColor highlightColor()
{
    QColor color = ColorTheme::isDark() ? ColorTheme::accent() : colorFromHex(QStringLiteral("#9D3DE4"));
    color.setAlphaF(0.2f);
    return color;
}

QColor pinColor()
{
    return colorFromHex(QStringLiteral("#4586E6"));
}

// The system gray at opacity 0.2.
QColor buttonFill()
{
    // An alpha of 0.2 × 255, rounded to 51.
    return QColor(142, 142, 147, qRound(0.2 * 255));
}

} // namespace

// Members are built in their declaration order, so m_moveButtons exists before the two move
// buttons that use it as parent.
ActionRow::ActionRow(PerformAction action, ActionPreferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_action(std::move(action))
    , m_preferences(preferences)
    , m_moveButtons(new QWidget(this))
    , m_moveUp(new CircleSymbolButton(12, 6, m_moveButtons))
    , m_moveDown(new CircleSymbolButton(12, 6, m_moveButtons))
    , m_pin(new CircleSymbolButton(14, 8, this))
    , m_highlightFade(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);

    auto* iconFrameWidget = new QWidget(this);
    iconFrameWidget->setFixedSize(iconFrame, iconFrame);
    auto* iconLayout = new QHBoxLayout(iconFrameWidget);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    // The icon's background comes from iconBackgroundColor for this row's identifier.
    auto* icon = new Icon(m_action.actionMeta().icon, iconSize, iconBackgroundColor(identifier()), iconFrameWidget);
    QPalette iconPalette = icon->palette();
    iconPalette.setColor(QPalette::WindowText, textColor());
    icon->setPalette(iconPalette);
    iconLayout->addWidget(icon, 0, Qt::AlignCenter);
    layout->addWidget(iconFrameWidget);

    // Titles are the actions' own words, shown as they are.
    auto* title = settingsLabel(m_action.actionMeta().title, titlePixelSize, QFont::Medium, textColor(), this);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true); // a long title takes a second line rather than being cut
    layout->addWidget(title, 1);

    auto* moveLayout = new QHBoxLayout(m_moveButtons);
    moveLayout->setContentsMargins(0, 0, 0, 0);
    moveLayout->setSpacing(6);
    m_moveUp->setLook(QStringLiteral("chevron.up"), textColor(), buttonFill());
    m_moveDown->setLook(QStringLiteral("chevron.down"), textColor(), buttonFill());
    moveLayout->addWidget(m_moveUp);
    moveLayout->addWidget(m_moveDown);
    layout->addWidget(m_moveButtons);
    layout->addWidget(m_pin);

    // The buttons only write to the preferences; the new order reaches the page through the
    // model's displayChanged, which makes the list refresh.
    connect(m_moveUp, &QAbstractButton::clicked, this, [this] { m_preferences.moveUp(identifier()); });
    connect(m_moveDown, &QAbstractButton::clicked, this, [this] { m_preferences.moveDown(identifier()); });
    connect(m_pin, &QAbstractButton::clicked, this, [this] { m_preferences.togglePin(identifier()); });
    // Every row listens to these signals, so pinning or searching updates all rows, not just the
    // one clicked.
    connect(&m_preferences, &ActionPreferences::pinnedActionsChanged, this, &ActionRow::showPinState);
    connect(&m_preferences, &ActionPreferences::searchQueryChanged, this, &ActionRow::showSearchState);

    m_highlightFade->setDuration(highlightFadeMs);
    m_highlightFade->setEasingCurve(QEasingCurve::InOutQuad);
    // Each animation step stores the level and schedules a repaint.
    connect(m_highlightFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_highlightLevel = value.toReal();
        update();
    });

    // Sets the starting pin look and move-button visibility before the first signal arrives.
    showPinState();
    showSearchState();
}

bool ActionRow::isPinned() const
{
    // Read from the preferences on each call; the row keeps no copy of its pin state.
    return m_preferences.pinnedActions().contains(identifier());
}

bool ActionRow::showsMoveButtons() const
{
    return !m_moveButtons->isHidden();
}

void ActionRow::showPinState()
{
    if (isPinned())
        m_pin->setLook(QStringLiteral("pin.fill"), Qt::white, pinColor());
    else
        m_pin->setLook(QStringLiteral("pin"), textColor(), buttonFill());
}

// The move buttons always act on the whole order, so they go while a search narrows the list.
void ActionRow::showSearchState()
{
    m_moveButtons->setHidden(!m_preferences.searchQuery().isEmpty());
}

void ActionRow::setHovering(bool hovering)
{
    // A repeated enter or leave does nothing, so a fade already running is not restarted.
    if (m_isHovering == hovering)
        return;
    m_isHovering = hovering;
    m_highlightFade->stop();
    // Starting from the current level lets a leave during a fade reverse from where it is; for
    // example, from 0.4 down to 0 still takes the full 200 ms.
    m_highlightFade->setStartValue(m_highlightLevel);
    m_highlightFade->setEndValue(hovering ? 1.0 : 0.0);
    m_highlightFade->start();
}

void ActionRow::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    QWidget::enterEvent(event);
}

void ActionRow::leaveEvent(QEvent* event)
{
    setHovering(false);
    QWidget::leaveEvent(event);
}

void ActionRow::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms a tap; accepting the event keeps the press from passing on to the
    // parent widgets.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ActionRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap needs an armed press and a left release inside the row, so dragging out before release
    // cancels it.
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tapped)
        m_preferences.setSelectedActionId(identifier());
    event->accept();
}

void ActionRow::paintEvent(QPaintEvent*)
{
    // At level 0 the row paints nothing of its own.
    if (m_highlightLevel <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = highlightColor();
    // The tint's alpha is scaled by the level; halfway through a fade, 0.2 × 0.5 gives 0.1.
    fill.setAlphaF(fill.alphaF() * m_highlightLevel);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, fill);
}
