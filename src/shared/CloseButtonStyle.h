/*
 * Declares the close button's style values and the button that draws them. The button keeps a
 * single style: the overrides read and write its hovering flag and take the scale from its
 * appearance for the press state.
 */
#pragma once

#include "shared/AnimatedStyleButton.h"

// The round red close button of the pop-ups, glowing red on hover.
struct CloseButtonStyle {
    bool isHovering = false;

    struct Appearance {
        qreal glowRadius;
        bool glowing; // red glow, else no glow
        qreal scale;
    };

    // Diameter of the red circle in pixels; the widget adds room on each side of it.
    static constexpr int size = 20;
    static constexpr int animationMs = 200;

    Appearance appearance(bool pressed) const;
};

class CloseButton : public AnimatedStyleButton {
    Q_OBJECT
public:
    explicit CloseButton(QWidget* parent = nullptr);

    const CloseButtonStyle& style() const { return m_style; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void setStyleHovering(bool hovering) override { m_style.isHovering = hovering; }
    bool styleHovering() const override { return m_style.isHovering; }
    qreal styleScale(bool pressed) const override { return m_style.appearance(pressed).scale; }

private:
    CloseButtonStyle m_style;
};
