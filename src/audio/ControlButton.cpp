/*
 * Implements the player button as a fixed square sized by sizeHint: 40 px when primary, 36 px
 * otherwise. Pressing animates the scale down to 0.95 and releasing animates it back to 1.0, and
 * each animation step repaints with the painter scaled about the centre. Primary buttons get an
 * accent gradient and a glow shadow; the others sit on the glass material. The symbol comes from
 * paintControlSymbol, looked up by icon name.
 */
#include "audio/ControlButton.h"

#include "audio/ControlSymbol.h"
#include "audio/PlayerStyle.h"
#include "shared/ColorTheme.h"

#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kPrimarySide = 40;
constexpr int kSide = 36;
constexpr qreal kPressedScale = 0.95;
constexpr int kPressAnimationMs = 100;
} // namespace

ControlButton::ControlButton(const QString& iconName, bool isPrimary, QWidget* parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_isPrimary(isPrimary)
    , m_scaleAnimation(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::NoFocus);
    // sizeHint reads m_isPrimary, which the initialiser list has already set.
    setFixedSize(sizeHint());
    setCursor(Qt::ArrowCursor);

    m_scaleAnimation->setDuration(kPressAnimationMs);
    m_scaleAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // Each animation step stores the scale and repaints; the widget's geometry never changes.
    connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animateScale(kPressedScale); });
    connect(this, &QAbstractButton::released, this, [this] { animateScale(1.0); });

    if (m_isPrimary) {
        auto* glow = new QGraphicsDropShadowEffect(this);
        QColor color = ColorTheme::accent();
        color.setAlphaF(0.3);
        glow->setColor(color);
        glow->setBlurRadius(8);
        glow->setOffset(0, 4);
        setGraphicsEffect(glow);
    }
}

void ControlButton::setIconName(const QString& name)
{
    // The same name causes no repaint.
    if (name == m_iconName)
        return;
    m_iconName = name;
    update();
}

QSize ControlButton::sizeHint() const
{
    const int side = m_isPrimary ? kPrimarySide : kSide;
    return {side, side};
}

// Each run starts from the current scale, so a release mid-press reverses smoothly: at 0.97 it
// animates 0.97 to 1.0 over 100 ms.
void ControlButton::animateScale(qreal target)
{
    m_scaleAnimation->stop();
    m_scaleAnimation->setStartValue(m_scale);
    m_scaleAnimation->setEndValue(target);
    m_scaleAnimation->start();
}

void ControlButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Translating to the centre, scaling, then translating back makes the shrink centred instead
    // of pulled toward the top-left corner.
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    painter.translate(-centre);

    const QRectF box = rect();
    if (m_isPrimary) {
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        QColor end = ColorTheme::accent();
        end.setAlphaF(0.8);
        fill.setColorAt(0, ColorTheme::accent());
        fill.setColorAt(1, end);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 10, 10);
    } else {
        PlayerStyle::paintMaterial(painter, box, 8, 0.2);
    }
    // White on the accent fill, the theme's label colour at 0.8 on the material; primary symbols
    // are also drawn larger, 16 against 14.
    const QColor symbolColor = m_isPrimary ? QColor(Qt::white) : PlayerStyle::primaryLabel(0.8);
    paintControlSymbol(painter, m_iconName, box, m_isPrimary ? 16 : 14, symbolColor);
}
