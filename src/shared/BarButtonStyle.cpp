/*
 * Computes a bar button's look from its hover and press state and paints it as a scaled rounded
 * rectangle with a glow. BarButton sets its style's isHover on enter and leave. paintEvent takes
 * colours, rim and glow from appearance() for the current state. The scale comes from an animation
 * whose target is that same appearance's scale.
 */
#include "shared/BarButtonStyle.h"

#include "shared/ColorTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

BarButtonStyle::Appearance BarButtonStyle::appearance(bool pressed) const
{
    Appearance look;
    look.background = barButtonBackground(pressed, isHover);
    // Hover doubles the rim's opacity and widens the rim by 0.4.
    look.rimOpacity = isHover ? 0.2 : 0.1;
    look.rimBlur = isHover ? 0.4 : 0.0;
    if (isHover) {
        // Uses one hex colour per colour scheme at 40% alpha. Without hover the glow is
        // transparent with radius 0, and paintEvent skips it.
        look.shadowColor = colorFromHex(ColorTheme::isDark() ? QStringLiteral("#9435DF") : QStringLiteral("#AB4DEF"));
        look.shadowColor.setAlphaF(0.4);
        look.shadowRadius = 8;
    } else {
        look.shadowColor = Qt::transparent;
        look.shadowRadius = 0;
    }
    // Press wins over hover: a held button shrinks to 0.95 even with the pointer on it.
    look.scale = pressed ? 0.95 : (isHover ? 1.03 : 1.0);
    return look;
}

BarButton::BarButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
    , m_scaleAnimation(new QVariantAnimation(this))
{
    setText(text);
    setAttribute(Qt::WA_Hover);
    connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toReal();
        update();
    });
    // A spring of response 0.3 s, damping 0.8, comes close to an out-back curve of 300 ms.
    connect(this, &QAbstractButton::pressed, this, [this] { animateScale(300, QEasingCurve::OutBack); });
    // Press and release both retarget the scale, and animateScale reads isDown() to find the end
    // value.
    connect(this, &QAbstractButton::released, this, [this] { animateScale(300, QEasingCurve::OutBack); });
}

QSize BarButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    // The padding applies on both sides, so a padding of 6 adds 12 to both the text width and the
    // text height.
    const int pad = static_cast<int>(2 * BarButtonStyle::padding);
    return {text.width() + pad, text.height() + pad};
}

void BarButton::animateScale(int durationMs, QEasingCurve curve)
{
    m_scaleAnimation->stop();
    m_scaleAnimation->setDuration(durationMs);
    m_scaleAnimation->setEasingCurve(curve);
    m_scaleAnimation->setStartValue(m_scale);
    m_scaleAnimation->setEndValue(m_style.appearance(isDown()).scale);
    m_scaleAnimation->start();
}

void BarButton::enterEvent(QEnterEvent* event)
{
    // isHover must change before animateScale runs, because its target depends on it.
    m_style.isHover = true;
    animateScale(200, QEasingCurve::InOutQuad);
    QAbstractButton::enterEvent(event);
}

void BarButton::leaveEvent(QEvent* event)
{
    m_style.isHover = false;
    animateScale(200, QEasingCurve::InOutQuad);
    QAbstractButton::leaveEvent(event);
}

void BarButton::paintEvent(QPaintEvent*)
{
    const BarButtonStyle::Appearance look = m_style.appearance(isDown());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Scales about the centre so the button grows or shrinks in place.
    painter.translate(bounds.center());
    painter.scale(m_scale, m_scale);
    painter.translate(-bounds.center());

    QPainterPath shape;
    shape.addRoundedRect(bounds, BarButtonStyle::cornerRadius, BarButtonStyle::cornerRadius);
    if (look.shadowRadius > 0) {
        // A few widening, fading strokes stand in for the blurred glow.
        for (int ring = 1; ring <= 3; ++ring) {
            // With radius 8 and alpha 0.4, the three rings have widths 2, 4 and 6 and alphas 0.2,
            // about 0.13 and 0.1.
            QColor glow = look.shadowColor;
            glow.setAlphaF(look.shadowColor.alphaF() / (ring + 1));
            painter.setPen(QPen(glow, ring * look.shadowRadius / 4));
            painter.drawPath(shape);
        }
    }
    // The fill is drawn after the glow so that it covers the inner half of each stroke, leaving
    // the glow visible only outside the shape.
    painter.fillPath(shape, look.background);
    QColor rim(Qt::white);
    rim.setAlphaF(look.rimOpacity);
    painter.setPen(QPen(rim, BarButtonStyle::rimWidth + look.rimBlur));
    painter.drawPath(shape);
    painter.setPen(Qt::white);
    painter.drawText(bounds, Qt::AlignCenter, text());
}
