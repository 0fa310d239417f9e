#pragma once

#include <QAbstractButton>
#include <QColor>

#include <memory>

class QPainter;
class QPainterPath;
class QVariantAnimation;

// The look of the wizard's buttons: the label in the headline style, inset 30 points at the sides
// and 12 at top and bottom, on a shape of corner radius 25, shrunk to 95 % around its centre while
// pressed. Colours follow the onboarding colour rules at the time of drawing.
class OnboardingButtonStyle {
public:
    virtual ~OnboardingButtonStyle() = default;

    static constexpr qreal horizontalInset = 30;
    static constexpr qreal verticalInset = 12;
    static constexpr qreal cornerRadius = 25;
    static constexpr int pressAnimationMs = 100;
    static qreal scale(bool pressed) { return pressed ? 0.95 : 1.0; }

    virtual QColor labelColor() const = 0;
    // Fills (and outlines) `shape`, the button's rounded rectangle `rect`.
    virtual void drawBackground(QPainter& painter, const QPainterPath& shape, const QRectF& rect) const = 0;
};

// The forward actions: a white label on a gradient from the accent colour to the dark surface.
class PrimaryButtonStyle final : public OnboardingButtonStyle {
public:
    QColor labelColor() const override;
    void drawBackground(QPainter& painter, const QPainterPath& shape, const QRectF& rect) const override;
};

// "Back": a label in the primary text colour on the card surface, with a faint outline.
class SecondaryButtonStyle final : public OnboardingButtonStyle {
public:
    QColor labelColor() const override;
    void drawBackground(QPainter& painter, const QPainterPath& shape, const QRectF& rect) const override;
    // The secondary text colour made transparent once more, to opacity 0.3.
    static QColor outlineColor();
};

// A button with a text label, drawn in its style; the change of scale on a press is animated.
class StyledButton : public QAbstractButton {
    Q_OBJECT
public:
    StyledButton(const QString& text, std::unique_ptr<OnboardingButtonStyle> style, QWidget* parent = nullptr);

    qreal scale() const { return m_scale; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void animateScale();

    std::unique_ptr<OnboardingButtonStyle> m_style;
    qreal m_scale = 1.0;
    QVariantAnimation* m_scaleAnimation;
};
