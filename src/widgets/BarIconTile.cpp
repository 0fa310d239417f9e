/*
 * A fixed 40-point button that draws an icon, optionally turned, and animates a hovered look. A
 * QVariantAnimation moves m_progress between 0 and 1. Each step scales the tile by up to 1.1,
 * fades in a faint white background and an accent-coloured glow effect, and repaints. Entering and
 * leaving set the look only when m_lookFollowsPointer is set, and setHoveredLook can also be
 * called directly. The turned icon is cached and rebuilt only when the pixel ratio or the turn
 * changes.
 */
#include "widgets/BarIconTile.h"

#include "shared/ColorTheme.h"
#include "widgets/BarGeometry.h"
#include "widgets/GlowEffect.h"
#include "widgets/IconImage.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int lookAnimationMs = 200;
constexpr qreal hoveredScale = 1.1;
constexpr qreal glowRadius = 6;
constexpr qreal glowOpacity = 0.6;
constexpr qreal hoveredBackgroundOpacity = 0.1;
} // namespace

BarIconTile::BarIconTile(const QString& iconText, qreal iconSize, QWidget* parent)
    : QAbstractButton(parent)
    , m_iconText(iconText)
    , m_iconSize(iconSize)
    , m_lookAnimation(new QVariantAnimation(this))
    , m_glow(new GlowEffect(glowRadius, Qt::transparent, this))
{
    // Fixed at the 40×40 size hint.
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    m_lookAnimation->setDuration(lookAnimationMs);
    m_lookAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // The glow is a shadow of the whole tile, its background and icon, and is not cut at the tile's
    // edges: it spreads over the neighbouring tiles.
    m_glow->setEnabled(false);
    setGraphicsEffect(m_glow);
    connect(m_lookAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Called on every animation frame with the current progress.
        m_progress = value.toReal();
        QColor glow = ColorTheme::accent();
        // Example: progress 0.5 gives a glow alpha of 0.6 × 0.5 = 0.3.
        glow.setAlphaF(glowOpacity * m_progress);
        m_glow->setColor(glow);
        // At zero progress the effect is switched off, so an idle tile draws no glow.
        m_glow->setEnabled(m_progress > 0);
        update();
    });
}

QSize BarIconTile::sizeHint() const
{
    return QSize(BarMetrics::tileSize, BarMetrics::tileSize);
}

void BarIconTile::setHoveredLook(bool hovered)
{
    if (m_hoveredLook == hovered)
        return;
    m_hoveredLook = hovered;
    // The animation restarts from the current progress, so a reversal mid-way is smooth: leaving
    // at 0.4 runs from 0.4 to 0, over the full 200 ms.
    m_lookAnimation->stop();
    m_lookAnimation->setStartValue(m_progress);
    m_lookAnimation->setEndValue(hovered ? 1.0 : 0.0);
    m_lookAnimation->start();
}

void BarIconTile::setTurn(qreal degrees)
{
    if (m_turn == degrees)
        return;
    m_turn = degrees;
    update();
}

void BarIconTile::enterEvent(QEnterEvent* event)
{
    if (m_lookFollowsPointer)
        setHoveredLook(true);
    QAbstractButton::enterEvent(event);
}

void BarIconTile::leaveEvent(QEvent* event)
{
    if (m_lookFollowsPointer)
        setHoveredLook(false);
    QAbstractButton::leaveEvent(event);
}

QImage BarIconTile::turnedIcon(qreal devicePixelRatio) const
{
    const QImage icon = iconImage(m_iconText, m_iconSize, BarMetrics::tileSize, devicePixelRatio);
    // With no turn the image is returned as it is, without a copy.
    if (m_turn == 0)
        return icon;
    QImage turned(icon.size(), QImage::Format_ARGB32_Premultiplied);
    turned.setDevicePixelRatio(devicePixelRatio);
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The centre is in points; the image's pixel ratio maps it onto pixels.
    const QPointF centre(BarMetrics::tileSize / 2, BarMetrics::tileSize / 2);
    painter.translate(centre);
    painter.rotate(m_turn);
    painter.translate(-centre);
    painter.drawImage(QPointF(0, 0), icon);
    return turned;
}

void BarIconTile::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    // The animation only repaints, so the icon is rebuilt only when it is missing, when the pixel
    // ratio changes (as on another screen) or when the turn changes.
    if (m_iconCache.isNull() || m_iconCache.devicePixelRatio() != dpr || m_cachedTurn != m_turn) {
        m_iconCache = turnedIcon(dpr);
        m_cachedTurn = m_turn;
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile(QPointF(0, 0), QSizeF(BarMetrics::tileSize, BarMetrics::tileSize));
    // Example: progress 0.5 gives a scale of 1.05.
    const qreal scale = 1.0 + (hoveredScale - 1.0) * m_progress;
    // Scaling about the tile's centre grows the tile evenly on all sides.
    painter.translate(tile.center());
    painter.scale(scale, scale);
    painter.translate(-tile.center());

    if (m_progress > 0)
        painter.fillRect(tile, QColor(255, 255, 255, qRound(255 * hoveredBackgroundOpacity * m_progress)));
    // The icon is drawn after the background, so it stays on top.
    painter.drawImage(QPointF(0, 0), m_iconCache);
}
