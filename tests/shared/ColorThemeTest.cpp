/*
 * Checks the shared colour helpers: how colorFromHex reads strings, the fixed theme colours, the
 * bar button background chosen by state and scheme, and the look BarButtonStyle reports when idle,
 * hovered and pressed.
 */
#include "shared/ColorTheme.h"
#include "shared/BarButtonStyle.h"

#include <gtest/gtest.h>

namespace {

struct HexCase {
    const char* text;
    int red, green, blue, alpha;
};

TEST(ColorFromHex, ReadsLikeTheStringScanner)
{
    // The length of the text picks the form, and the scanned digits only give the value. In
    // "12345G" the scan stops at G with 0x12345, which, read as RRGGBB, gives red 0x01, green 0x23
    // and blue 0x45. Text too long or too short for a form reads as opaque black.
    const HexCase cases[] = {
        {"#8A1EDB", 138, 30, 219, 255},
        {"#808A1EDB", 138, 30, 219, 128}, // eight digits: alpha first
        {"  #8a1edb  ", 138, 30, 219, 255},
        {"#FFF", 0, 0, 0, 255},     // three digits: opaque black
        {"#GGGGGG", 0, 0, 0, 255},  // six non-digits: the value stays 0
        {"0xFF0000", 255, 0, 0, 0}, // eight characters through the 0x prefix: transparent red
        {"", 0, 0, 0, 255},
        {"12345G", 0x01, 0x23, 0x45, 255}, // scanning stops at the first non-digit
        {"FFFFFFFFFFFFFFFFFFFF", 0, 0, 0, 255},
    };
    for (const HexCase& c : cases) {
        const QColor color = colorFromHex(QString::fromUtf8(c.text));
        EXPECT_EQ(color.red(), c.red) << c.text;
        EXPECT_EQ(color.green(), c.green) << c.text;
        EXPECT_EQ(color.blue(), c.blue) << c.text;
        EXPECT_EQ(color.alpha(), c.alpha) << c.text;
    }
}

TEST(ColorTheme, NamedColours)
{
    EXPECT_EQ(ColorTheme::accent(), QColor(0x8A, 0x1E, 0xDB));
    EXPECT_EQ(ColorTheme::darkSurface(), QColor(0x2A, 0x2A, 0x35));
    EXPECT_EQ(ColorTheme::yellow(), QColor(0xF1, 0xC4, 0x0F));
    EXPECT_EQ(ColorTheme::red(), QColor(0xE7, 0x4C, 0x3C));
    // Dark is the scheme in force when no test has changed it.
    EXPECT_TRUE(ColorTheme::isDark());
}

TEST(BarButtonBackground, PicksByStateAndScheme)
{
    struct Case {
        ColorTheme::Scheme scheme;
        bool selected, hovered;
        const char* expected;
    };
    // Selection outweighs hover: both selected Dark rows give the same colour, while hover alone
    // gives the accent.
    const Case cases[] = {
        {ColorTheme::Scheme::Dark, true, true, "#5A0AAE"},    {ColorTheme::Scheme::Dark, true, false, "#5A0AAE"},
        {ColorTheme::Scheme::Dark, false, true, "#8A1EDB"},   {ColorTheme::Scheme::Dark, false, false, "#2A2A35"},
        {ColorTheme::Scheme::Light, true, true, "#6B17AC"},   {ColorTheme::Scheme::Light, false, true, "#9D3DE4"},
        {ColorTheme::Scheme::Light, false, false, "#F0F0F0"},
    };
    for (const Case& c : cases) {
        // The scheme is global state, so it is set for each case and put back to Dark at the end,
        // leaving later tests, such as isDark above, with the default.
        ColorTheme::setColorScheme(c.scheme);
        EXPECT_EQ(barButtonBackground(c.selected, c.hovered), colorFromHex(QString::fromLatin1(c.expected)))
            << c.expected;
    }
    ColorTheme::setColorScheme(ColorTheme::Scheme::Dark);
}

TEST(BarButtonStyle, HoverAndPressChangeTheLook)
{
    BarButtonStyle style;
    // Pressed is passed in, while hover is read from the isHover field, so both can be combined.
    const auto idle = style.appearance(false);
    EXPECT_EQ(idle.scale, 1.0);
    EXPECT_EQ(idle.shadowRadius, 0);
    EXPECT_DOUBLE_EQ(idle.rimOpacity, 0.1);

    style.isHover = true;
    const auto hovered = style.appearance(false);
    EXPECT_DOUBLE_EQ(hovered.scale, 1.03);
    EXPECT_EQ(hovered.shadowRadius, 8);
    // rgb() leaves out alpha, so only the shadow's hue is compared, whatever opacity it is drawn
    // with.
    EXPECT_EQ(hovered.shadowColor.rgb(), colorFromHex(QStringLiteral("#9435DF")).rgb());
    EXPECT_DOUBLE_EQ(hovered.rimOpacity, 0.2);

    const auto pressed = style.appearance(true);
    EXPECT_DOUBLE_EQ(pressed.scale, 0.95);
    // A press uses the selected-and-hovered background.
    EXPECT_EQ(pressed.background, barButtonBackground(true, true));
}

} // namespace
