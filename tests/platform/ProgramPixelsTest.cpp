/*
 * Checks ProgramPixels::learn, which compares the rectangle a program reports for its window with
 * the client and frame rectangles in a ServerWindow. It yields a mapping from device pixels to the
 * program's own pixels, or nothing when the report cannot describe that window. In each mapping
 * case, the report and server windows are given along with one device point, the program point it
 * must map to, and whether agrees() must be true. agrees() is expected true only where the report
 * equals the client or the frame rectangle outright, so that points pass through unchanged.
 */
#include "platform/ProgramPixels.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Windows as programs on this Debian report them (measured), beside where openbox and the server have
// them: the client window, and the frame one pixel wider on each side and 20 higher for its title.
ServerWindow framed(QRect client)
{
    // Example: client (101, 120, 640, 360) gives frame (100, 100, 642, 385).
    return {client, client.adjusted(-1, -20, 1, 5)};
}

// The Qt target on the scale-2 monitor, whose left edge is at device x 1920: Qt counts from the
// monitor's corner in its own pixels.
const ServerWindow kOnDenseMonitor = framed({2122, 620, 640, 360});

TEST(ProgramPixels, ThePointerIsMappedIntoTheProgramsCoordinates)
{
    // Worked from the scale-2 case: reported (2021, 310, 320, 180) against client (2122, 620, 640,
    // 360). Device (2222, 720) gives x = 2021 + (2222 − 2122) / 2 = 2071 and y = 310 + (720 − 620)
    // / 2 = 360. At the last pixel, (2761, 979), the halves 319.5 and 179.5 round down, giving
    // (2340, 489).
    struct Case {
        const char* name;
        QRect reported;
        ServerWindow shown;
        QPoint device;
        QPoint program;
        // The expected values fit mapping the middle of the device pixel, then rounding down. At
        // scale 1.5, (1 + 0.5) × 641 / 960 ≈ 1.0 gives 1. On the frame's title, device y 605 lies
        // above the client's 620, so y = 310 + (−15 + 0.5) / 2 = 302.75 becomes 302: points
        // outside the client still map.
        bool agrees;
    };
    const Case cases[] = {
        {"Qt at scale 1: its client window",
         {101, 120, 640, 360},
         framed({101, 120, 640, 360}),
         {201, 220},
         {201, 220},
         true},
        {"GTK at scale 1: the frame around it",
         {100, 100, 642, 505},
         framed({101, 120, 640, 480}),
         {201, 220},
         {201, 220},
         true},
        {"without a window manager",
         {101, 120, 640, 360},
         {{101, 120, 640, 360}, {101, 120, 640, 360}},
         {101, 120},
         {101, 120},
         true},
        {"Qt on the scale-2 monitor", {2021, 310, 320, 180}, kOnDenseMonitor, {2222, 720}, {2071, 360}, false},
        {"Qt on the scale-2 monitor, its first pixel",
         {2021, 310, 320, 180},
         kOnDenseMonitor,
         {2122, 620},
         {2021, 310},
         false},
        {"Qt on the scale-2 monitor, its last pixel",
         {2021, 310, 320, 180},
         kOnDenseMonitor,
         {2761, 979},
         {2340, 489},
         false},
        {"Qt 5 at scale 2 on the whole desktop",
         {1061, 310, 700, 500},
         framed({2122, 620, 1400, 1000}),
         {2125, 623},
         {1062, 311},
         false},
        {"GTK at GDK_SCALE=2: the frame at half",
         {50, 50, 641, 493},
         framed({101, 120, 1280, 960}),
         {201, 220},
         {100, 110},
         false},
        {"Qt at scale 1.5, a size rounded: the middle of the pixel",
         {0, 0, 641, 360},
         framed({0, 0, 960, 540}),
         {1, 1},
         {1, 1},
         false},
        {"a program that counts from its window's corner",
         {0, 0, 300, 200},
         framed({500, 400, 300, 200}),
         {510, 410},
         {10, 10},
         false},
        {"beside the window, on its frame's title",
         {2021, 310, 320, 180},
         kOnDenseMonitor,
         {2200, 605},
         {2060, 302},
         false},
    };
    // Each case must be learned, since a missing mapping fails the case before map() is called.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ProgramPixels> pixels = ProgramPixels::learn(c.reported, c.shown);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(pixels->map(c.device), c.program);
        EXPECT_EQ(pixels->agrees(), c.agrees);
    }
}

// Each report below either has no usable size, has proportions or a scale no screen could give for
// this window, lies where int coordinates would overflow, or faces a window that is gone. Each one
// must give no mapping at all.
TEST(ProgramPixels, AnAccountThatCannotBeTheWindowTeachesNothing)
{
    // Reports near this bound put the rectangle's far edge past the int range.
    constexpr int most = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        QRect reported;
        ServerWindow shown;
    };
    // One example: 320 × 320 cannot be a 640 × 360 client at any single scale, because 640 / 320
    // is 2 while 360 / 320 is 1.125.
    const Case cases[] = {
        {"no extents", QRect(), kOnDenseMonitor},
        {"a zero size", {2021, 310, 0, 0}, kOnDenseMonitor},
        {"a zero width", {2021, 310, 0, 180}, kOnDenseMonitor},
        {"GTK's answer for no place", {-1, -1, -1, -1}, kOnDenseMonitor},
        {"other proportions", {2021, 310, 320, 320}, kOnDenseMonitor},
        {"a hundred times the size", {0, 0, 64000, 36000}, kOnDenseMonitor},
        {"a hundredth of the size", {0, 0, 6, 4}, framed({0, 0, 600, 360})},
        {"beyond any screen", {most - 400, most - 200, 320, 180}, kOnDenseMonitor},
        {"as far the other way", {std::numeric_limits<int>::min(), -5, 320, 180}, kOnDenseMonitor},
        {"a size beyond any screen", {0, 0, most / 2, most / 4}, framed({0, 0, 2000, 1000})},
        {"the window is gone", {2021, 310, 320, 180}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ProgramPixels::learn(c.reported, c.shown));
    }
}

} // namespace
