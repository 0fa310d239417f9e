#include "audio/LoadingPlayerView.h"

#include <gtest/gtest.h>

// The bars pulse between full and 30% opacity, 1.2 s each way, each bar 0.03 s after its left neighbour.
TEST(LoadingPlayerView, BarsPulseFromLeftToRight)
{
    LoadingPlayerView row;
    row.show();
    const struct {
        int bar;
        double seconds;
        double opacity;
    } cases[] = {
        {0, 0.0, 1.0},  {0, 0.6, 0.65},  {0, 1.2, 0.3},  {0, 1.8, 0.65},  {0, 2.4, 1.0},
        {10, 0.3, 1.0}, {10, 0.9, 0.65}, {10, 1.5, 0.3}, {29, 0.87, 1.0}, {29, 2.07, 0.3},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(row.barOpacity(c.bar, c.seconds), c.opacity, 1e-3) << "bar " << c.bar << " at " << c.seconds;
}
