/*
 * Derives the onboarding colours from whether the shared scheme is dark, builds fonts by pixel
 * size and weight, and makes labels that keep their colour and grow in height when they wrap.
 * `OnboardingColors::current` returns a fresh value on each call, so each caller gets the scheme
 * as it is at that moment.
 */
#include "onboarding/OnboardingStyle.h"

#include "shared/ColorTheme.h"

#include <QLabel>

#include <cmath>

OnboardingColors OnboardingColors::current()
{
    const bool dark = ColorTheme::isDark();
    OnboardingColors colors;
    colors.primaryText = dark ? QColor(Qt::white) : QColor(Qt::black);
    colors.secondaryText = colors.primaryText;
    // Secondary text is the primary colour at alpha 0.6 in both schemes.
    colors.secondaryText.setAlphaF(0.6f);
    colors.cardSurface = dark ? ColorTheme::darkSurface() : colorFromHex(QStringLiteral("#F5F5F5"));
    colors.pageBackground = dark ? colorFromHex(QStringLiteral("#1D1D1D")) : QColor(Qt::white);
    colors.accent = ColorTheme::accent();
    return colors;
}

namespace OnboardingFonts {

QFont system(int size, QFont::Weight weight)
{
    QFont font;
    // Sizes are set in pixels, which `symbolSize` reads back with pixelSize().
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

QFont title2(QFont::Weight weight)
{
    return system(17, weight);
}

QFont headline()
{
    return system(13, QFont::DemiBold);
}

QFont body()
{
    return system(13);
}

} // namespace OnboardingFonts

int symbolSize(const QFont& font)
{
    // Rounds 1.2 times the pixel size: 13 gives 15.6, which rounds to 16, and 20 gives 24.
    return int(std::lround(font.pixelSize() * 1.2));
}

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent, Qt::Alignment alignment,
                  bool wraps)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setWordWrap(wraps);
    // Plain text, so markup characters in a string show as typed.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Inside a button a label would otherwise take the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
    // Only wrapping labels get height-for-width, so a layout gives them the height their lines
    // need at the width they get.
    if (wraps) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        policy.setHeightForWidth(true);
        label->setSizePolicy(policy);
    }
    return label;
}
