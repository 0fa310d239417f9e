/*
 * Answers each page colour from the shared scheme at the moment of the call, so asking again after
 * a scheme change gives the new colour.
 */
#include "settings/SettingsPageColors.h"

#include "shared/ColorTheme.h"

namespace SettingsPageColors {

QColor pageBackground()
{
    return ColorTheme::isDark() ? colorFromHex(QStringLiteral("#1D1D1D")) : QColor(Qt::white);
}

QColor panelFill()
{
    return ColorTheme::isDark() ? ColorTheme::darkSurface() : colorFromHex(QStringLiteral("#F5F5F5"));
}

QColor border()
{
    return ColorTheme::isDark() ? ColorTheme::accent() : colorFromHex(QStringLiteral("#9D3DE4"));
}

QColor text()
{
    return ColorTheme::isDark() ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace SettingsPageColors
