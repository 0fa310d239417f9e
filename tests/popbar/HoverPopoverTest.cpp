/*
 * Drives HoverPopover by hand through a ManualScheduler, so every timing check lands on an exact
 * millisecond. The hovered look follows setHovering at once. The popover opens 200 ms after entry
 * and closes 200 ms after leaving. Each fixture test starts from a fresh scheduler and a titled
 * popover; the free tests build their own, one with an empty title and one destroyed while its
 * delay is still queued.
 */
#include "popbar/HoverPopover.h"

#include "popbar/ManualScheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

class HoverPopoverTest : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    HoverPopover hover{QStringLiteral("Summarize"), scheduler};
};

TEST_F(HoverPopoverTest, LookFollowsAtOncePopoverAfterTheDelay)
{
    hover.setHovering(true);
    EXPECT_TRUE(hover.isHovered());
    // 199 then 1 brackets the 200 ms open delay: one millisecond short keeps it shut, and the
    // boundary itself opens it.
    scheduler.advance(199);
    EXPECT_FALSE(hover.shouldPopover());
    scheduler.advance(1);
    EXPECT_TRUE(hover.shouldPopover());

    hover.setHovering(false);
    EXPECT_FALSE(hover.isHovered());
    EXPECT_TRUE(hover.shouldPopover()); // still open during the leave delay
    scheduler.advance(200);
    EXPECT_FALSE(hover.shouldPopover());
}

TEST_F(HoverPopoverTest, InAndOutWithinTheDelayOpensNothing)
{
    QSignalSpy popovers(&hover, &HoverPopover::popoverChanged);
    hover.setHovering(true);
    // 100 ms is inside the delay, so leaving here must drop the queued open; the spy still at zero
    // after 1000 more shows no change signal fired.
    scheduler.advance(100);
    hover.setHovering(false);
    scheduler.advance(1000);
    EXPECT_EQ(popovers.count(), 0);
    EXPECT_FALSE(hover.isHovered());
}

TEST_F(HoverPopoverTest, ReentryClosesAtOnceAndReopensAfterTheDelay)
{
    hover.setHovering(true);
    scheduler.advance(200);
    hover.setHovering(false);
    scheduler.advance(50);
    hover.setHovering(true); // cancels the pending leave, which closes the popover now
    EXPECT_FALSE(hover.shouldPopover());
    EXPECT_TRUE(hover.isHovered());
    scheduler.advance(199);
    EXPECT_FALSE(hover.shouldPopover());
    scheduler.advance(1);
    EXPECT_TRUE(hover.shouldPopover());
}

TEST(HoverPopover, NoPopoverForAnUntitledAction)
{
    ManualScheduler scheduler;
    HoverPopover hover{QString(), scheduler};
    hover.setHovering(true);
    scheduler.advance(500);
    EXPECT_TRUE(hover.isHovered());
    EXPECT_FALSE(hover.shouldPopover());
}

TEST(HoverPopover, DestroyedWithADelayPendingIsSafe)
{
    ManualScheduler scheduler;
    {
        HoverPopover hover{QStringLiteral("Copy"), scheduler};
        hover.setHovering(true);
    }
    // The scheduler outlives the popover and still holds the work it queued; advancing past the
    // delay reaches that item after its owner is gone, and the test passes if this returns
    // normally.
    scheduler.advance(200);
}
