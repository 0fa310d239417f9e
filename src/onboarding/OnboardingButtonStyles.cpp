/*
 * Draws the onboarding buttons: StyledButton paints a rounded shape with its label centred and
 * lets an OnboardingButtonStyle fill it. The primary style uses a gradient under a white label,
 * and the secondary style uses a card-coloured fill with a faint outline. Pressing and releasing
 * both run one animation toward the style's scale for the current state. Each animation value sets
 * m_scale and repaints, and paintEvent scales the whole drawing about the button's centre.
 */
#include "onboarding/OnboardingButtonStyles.h"

#include "onboarding/OnboardingStyle.h"
#include "onboarding/PageStage.h"
#include "shared/ColorTheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

QColor PrimaryButtonStyle::labelColor() const
{
    return Qt::white;
}

void PrimaryButtonStyle::drawBackground(QPainter& painter, const QPainterPath& shape, const QRectF& rect) const
{
    // The gradient runs across the width, from accent at the left edge to the dark surface at the
    // right.
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, ColorTheme::accent());
    gradient.setColorAt(1, ColorTheme::darkSurface());
    painter.fillPath(shape, gradient);
}

QColor SecondaryButtonStyle::labelColor() const
{
    return OnboardingColors::current().primaryText;
}

QColor SecondaryButtonStyle::outlineColor()
{
    QColor color = OnboardingColors::current().secondaryText;
    // The outline keeps 30% of the text colour's own alpha: an opaque colour gives alpha 0.3, one
    // at 0.5 gives 0.15.
    color.setAlphaF(color.alphaF() * 0.3f);
    return color;
}

void SecondaryButtonStyle::drawBackground(QPainter& painter, const QPainterPath& shape, const QRectF&) const
{
    painter.fillPath(shape, OnboardingColors::current().cardSurface);
    // The outline is drawn after the fill, so it lies on top of it.
    painter.setPen(QPen(outlineColor(), 1));
    painter.drawPath(shape);
}

StyledButton::StyledButton(const QString& text, std::unique_ptr<OnboardingButtonStyle> style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(std::move(style))
    , m_scaleAnimation(new QVariantAnimation(this))
{
    setText(text);
    setFont(OnboardingFonts::headline());
    // A fixed policy keeps the button at its sizeHint, so layouts never stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_scaleAnimation->setDuration(OnboardingButtonStyle::pressAnimationMs);
    m_scaleAnimation->setEasingCurve(easeInOut());
    connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toReal();
        update();
    });
    // Press and release share one slot; isDown() at that moment picks the target scale.
    connect(this, &QAbstractButton::pressed, this, &StyledButton::animateScale);
    connect(this, &QAbstractButton::released, this, &StyledButton::animateScale);
}

void StyledButton::animateScale()
{
    // Starting from the current m_scale makes a release during the press animation reverse from
    // where it stands, with no jump.
    m_scaleAnimation->stop();
    m_scaleAnimation->setStartValue(m_scale);
    m_scaleAnimation->setEndValue(OnboardingButtonStyle::scale(isDown()));
    m_scaleAnimation->start();
}

QSize StyledButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width is the text's advance plus an inset on each side, rounded up, and the height is
    // the font height plus two vertical insets.
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 2 * OnboardingButtonStyle::horizontalInset)),
            int(std::ceil(metrics.height() + 2 * OnboardingButtonStyle::verticalInset))};
}

void StyledButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts a 1-pixel outline on pixel centres, so the antialiased edge is not
    // cut off at the widget's border.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Translating to the centre, scaling, then translating back scales the button about its centre
    // rather than its top-left corner.
    painter.translate(body.center());
    painter.scale(m_scale, m_scale);
    painter.translate(-body.center());

    // A radius larger than half the height makes a capsule, as the rounded rectangle does.
    const qreal radius = std::min(OnboardingButtonStyle::cornerRadius, body.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    m_style->drawBackground(painter, shape, body);

    // The label is drawn under the same scaling, so it shrinks together with the body.
    painter.setPen(m_style->labelColor());
    painter.setFont(font());
    painter.drawText(body, Qt::AlignCenter, text());
}
