/*
 * Checks the two button styles as plain values and the buttons and the hover tooltip through enter
 * and leave events sent with QCoreApplication::sendEvent, so no real pointer is needed. The style
 * tests read the appearance computed for each combination of variant, hover and press. The tooltip
 * tests drain posted events once; when the tooltip gets 0 as its third argument, that single pass
 * is enough for its wait to end, while the default wait takes longer.
 */
#include "answer/HoverTooltipModifier.h"
#include "shared/CloseButtonStyle.h"
#include "shared/LiquidGlassButtonStyle.h"

#include "shared/ColorTheme.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(LiquidGlassButtonStyle, SizesAndHoverFollowTheVariant)
{
    // One row per state, holding the expected appearance values.
    struct Case {
        bool prominent, hovering, pressed;
        int font;
        qreal vertical, horizontal, radius, sheenStart, sheenEnd, shadow, shadowRadius, scale;
    };
    // Prominent raises the font from 14 to 16 and widens padding and radius. Hover lifts the sheen
    // start from 0.16 to 0.22, the shadow from 0.12 to 0.18 and its radius from 6 to 10, and
    // scales to 1.02. Pressed scales to 0.98 whether or not the pointer hovers.
    const Case cases[] = {
        {false, false, false, 14, 8, 10, 12, 0.16, 0.10, 0.12, 6, 1.0},
        {true, false, false, 16, 10, 14, 14, 0.16, 0.10, 0.12, 6, 1.0},
        {false, true, false, 14, 8, 10, 12, 0.22, 0.08, 0.18, 10, 1.02},
        {true, true, true, 16, 10, 14, 14, 0.22, 0.08, 0.18, 10, 0.98}, // pressed wins over hover
        {false, false, true, 14, 8, 10, 12, 0.16, 0.10, 0.12, 6, 0.98},
    };
    for (const Case& c : cases) {
        const LiquidGlassButtonStyle style{c.prominent, c.hovering};
        const LiquidGlassButtonStyle::Appearance look = style.appearance(c.pressed);
        EXPECT_EQ(look.fontPixelSize, c.font);
        EXPECT_EQ(look.verticalPadding, c.vertical);
        EXPECT_EQ(look.horizontalPadding, c.horizontal);
        EXPECT_EQ(look.cornerRadius, c.radius);
        EXPECT_DOUBLE_EQ(look.sheenStartOpacity, c.sheenStart);
        EXPECT_DOUBLE_EQ(look.sheenEndOpacity, c.sheenEnd);
        EXPECT_DOUBLE_EQ(look.shadowOpacity, c.shadow);
        EXPECT_EQ(look.shadowRadius, c.shadowRadius);
        EXPECT_EQ(look.shadowOffsetY, 6);
        EXPECT_DOUBLE_EQ(look.scale, c.scale);
    }
}

TEST(LiquidGlassButtonStyle, ForegroundFollowsTheColourScheme)
{
    // The scheme is global state; Dark stays set for the rest of the process.
    ColorTheme::setColorScheme(ColorTheme::Scheme::Light);
    EXPECT_EQ(LiquidGlassButtonStyle{}.appearance(false).foreground, QColor(Qt::black));
    ColorTheme::setColorScheme(ColorTheme::Scheme::Dark);
    EXPECT_EQ(LiquidGlassButtonStyle{}.appearance(false).foreground, QColor(Qt::white));
}

TEST(CloseButtonStyle, PressedTakesPrecedenceOverHover)
{
    // Scale is 1.0 at rest, 1.1 on hover and 0.95 when pressed while hovering; the glow follows
    // hover alone.
    EXPECT_DOUBLE_EQ(CloseButtonStyle{false}.appearance(false).scale, 1.0);
    EXPECT_DOUBLE_EQ(CloseButtonStyle{true}.appearance(false).scale, 1.1);
    EXPECT_DOUBLE_EQ(CloseButtonStyle{true}.appearance(true).scale, 0.95);
    EXPECT_TRUE(CloseButtonStyle{true}.appearance(false).glowing);
    EXPECT_FALSE(CloseButtonStyle{false}.appearance(false).glowing);
}

TEST(StyledButtons, TrackThePointer)
{
    LiquidGlassButton glass(false, QString(), 30, QStringLiteral("Go"));
    CloseButton close;
    // The same enter event, with its local, window and screen positions all at (1, 1), reaches
    // both buttons through their common QAbstractButton base.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(&glass), static_cast<QAbstractButton*>(&close)}) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(button, &enter);
    }
    EXPECT_TRUE(glass.style().isHovering);
    EXPECT_TRUE(close.style().isHovering);
    QEvent leave(QEvent::Leave);
    // One Leave event object is reused for both buttons.
    QCoreApplication::sendEvent(&glass, &leave);
    QCoreApplication::sendEvent(&close, &leave);
    EXPECT_FALSE(glass.style().isHovering);
    EXPECT_FALSE(close.style().isHovering);
}

// A fixture with one widget that each tooltip attaches to; enter and leave send their events
// straight to it.
class TooltipTest : public ::testing::Test {
protected:
    void enter()
    {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&view, &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&view, &event);
    }
    static void drain() { QCoreApplication::processEvents(); }

    QWidget view;
};

TEST_F(TooltipTest, ShowsAfterTheDelayAndHidesOnLeaving)
{
    HoverTooltipModifier tooltip(QStringLiteral("Copy to clipboard"), &view);
    view.show();
    enter();
    drain();
    // Just after entering, the default wait has not ended; qWaitFor then allows it up to 3 s.
    EXPECT_FALSE(tooltip.shouldPopover()); // not before 0.6 s
    EXPECT_TRUE(QTest::qWaitFor([&] { return tooltip.shouldPopover(); }, 3000));
    leave();
    EXPECT_FALSE(tooltip.shouldPopover());
}

TEST_F(TooltipTest, LeavingOrReenteringCancelsTheEarlierWait)
{
    HoverTooltipModifier tooltip(QStringLiteral("Reload response"), &view, 0);
    // Leaving before the zero wait runs must leave the tooltip hidden after the drain.
    enter();
    leave();
    drain();
    EXPECT_FALSE(tooltip.shouldPopover());

    // Enter, leave, enter: after one drain the tooltip shows, even though this view is never
    // shown.
    enter();
    leave();
    enter(); // only this last wait may show the tooltip
    drain();
    EXPECT_TRUE(tooltip.shouldPopover());
}

TEST_F(TooltipTest, AnEmptyTitleNeverShows)
{
    // A tooltip with an empty title stays hidden even after its wait has run.
    HoverTooltipModifier tooltip(QString(), &view, 0);
    enter();
    drain();
    EXPECT_FALSE(tooltip.shouldPopover());
}

TEST_F(TooltipTest, DisappearingCancelsThePendingWait)
{
    HoverTooltipModifier tooltip(QStringLiteral("Play"), &view, 0);
    view.show();
    enter();
    // Hiding the view before the zero wait runs must cancel it.
    view.hide();
    drain();
    EXPECT_FALSE(tooltip.shouldPopover());
}

} // namespace
