#include "platform/DevicePixels.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Two monitors side by side, 1920 by 1080 at scale 1 and 2560 by 1440 at scale 2, in both orders: Qt
// keeps each monitor's corner where the X server has it, so the second order leaves a gap in Qt's
// coordinates between the two.
const ScreenScale kPlainThenDense[]{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1},
                                    {{1920, 0, 1280, 720}, {1920, 0, 2560, 1440}, 2}};
const ScreenScale kDenseThenPlain[]{{{0, 0, 1280, 720}, {0, 0, 2560, 1440}, 2},
                                    {{2560, 0, 1920, 1080}, {2560, 0, 1920, 1080}, 1}};
// A laptop at scale 1.5.
const ScreenScale kOneAndAHalf[]{{{0, 0, 1280, 720}, {0, 0, 1920, 1080}, 1.5}};
// 2560 by 1600 at scale 1.5, with monitors at scale 1 to its right and below it: Qt rounds its size to
// 1707 by 1067, which rebuilds a device area a pixel wider and taller than the monitor, over the first
// column of the right one and the first row of the lower one. The lower one begins further left: which
// corner lies further right does not say who holds the row.
const ScreenScale kRoundedWithNeighbours[]{{{320, 0, 1707, 1067}, {320, 0, 2561, 1601}, 1.5},
                                           {{2880, 0, 1920, 1080}, {2880, 0, 1920, 1080}, 1},
                                           {{0, 1600, 1920, 1080}, {0, 1600, 1920, 1080}, 1}};

TEST(DevicePixels, APositionIsScaledByTheScreenThatHoldsIt)
{
    struct Case {
        const char* name;
        std::span<const ScreenScale> screens;
        QPoint device;
        QPointF qt;
    };
    const Case cases[] = {
        {"on the left monitor at scale 1", kPlainThenDense, {467, 434}, {467, 434}},
        {"on the right monitor at scale 2", kPlainThenDense, {2467, 434}, {2193.5, 217}},
        {"the right monitor's first pixel", kPlainThenDense, {1920, 0}, {1920, 0}},
        {"the left monitor's last pixel", kPlainThenDense, {1919, 1079}, {1919, 1079}},
        {"the right monitor's last pixel", kPlainThenDense, {4479, 1439}, {3199.5, 719.5}},
        {"below the shorter monitor, which is nearest", kPlainThenDense, {1000, 1300}, {1000, 1300}},
        {"on the left monitor at scale 2", kDenseThenPlain, {467, 434}, {233.5, 217}},
        {"at scale 2, beyond where Qt's left monitor ends", kDenseThenPlain, {2467, 434}, {1233.5, 217}},
        {"on the right monitor at scale 1", kDenseThenPlain, {3000, 500}, {3000, 500}},
        {"below the right monitor, nearer it than the left one", kDenseThenPlain, {3000, 1300}, {3000, 1300}},
        {"below the right monitor, nearer the left one", kDenseThenPlain, {2600, 1300}, {1300, 650}},
        {"at scale 1.5", kOneAndAHalf, {3, 3}, {2, 2}},
        {"the first column of the monitor right of a rounded one", kRoundedWithNeighbours, {2880, 500}, {2880, 500}},
        {"the first row of the monitor below a rounded one", kRoundedWithNeighbours, {1000, 1600}, {1000, 1600}},
        {"the last pixel of a rounded monitor", kRoundedWithNeighbours, {2879, 1599}, {2026, 1066}},
        {"without screens", {}, {50, 60}, {50, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qtPosition(c.device, c.screens), c.qt);
    }
}

TEST(DevicePixels, ABackAndForthComesBackToTheSamePixel)
{
    for (const std::span<const ScreenScale> screens :
         {std::span<const ScreenScale>(kPlainThenDense), std::span<const ScreenScale>(kDenseThenPlain),
          std::span<const ScreenScale>(kOneAndAHalf), std::span<const ScreenScale>(kRoundedWithNeighbours)}) {
        for (const ScreenScale& screen : screens) {
            const QRect& d = screen.device;
            for (const QPoint device :
                 {d.topLeft(), d.topLeft() + QPoint(1, 1), d.center(), d.bottomRight(), d.topLeft() + QPoint(7, 13)}) {
                SCOPED_TRACE(testing::Message() << device.x() << "," << device.y() << " at " << screen.ratio);
                EXPECT_EQ(devicePosition(qtPosition(device, screens), screens), device);
            }
        }
    }
}

TEST(DevicePixels, AQtPositionGoesToTheDevicePixelThatHoldsIt)
{
    struct Case {
        const char* name;
        std::span<const ScreenScale> screens;
        QPointF qt;
        QPoint device;
    };
    const Case cases[] = {
        {"a widget's centre at scale 2", kPlainThenDense, {2000, 100}, {2080, 200}},
        {"inside a pixel at scale 1.5", kOneAndAHalf, {3, 3}, {4, 4}},
        {"in the gap Qt leaves, nearer the right monitor", kDenseThenPlain, {2000, 300}, {2000, 300}},
        {"in the gap Qt leaves, nearer the left monitor", kDenseThenPlain, {1300, 300}, {2600, 600}},
        {"without screens", {}, {50.5, 60.5}, {50, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(devicePosition(c.qt, c.screens), c.device);
    }
}

// A window dragged from one monitor to the other by a grip 300 by 270 Qt pixels into it: Qt places it
// through the screen that holds its centre, where the pointer then is that far into it.
TEST(DevicePixels, AWindowIsMovedThroughTheScreenThatWillHoldIt)
{
    const QSize size(600, 360);
    const QPoint grip(300, 270);
    struct Case {
        const char* name;
        std::span<const ScreenScale> screens;
        QRect current; // the Qt area of the screen the window is on
        QPoint pointer;
        QPoint qt;
    };
    const Case cases[] = {
        {"within the dense monitor", kDenseThenPlain, kDenseThenPlain[0].qt, {1000, 1000}, {200, 230}},
        {"onto the plain monitor", kDenseThenPlain, kDenseThenPlain[0].qt, {3520, 540}, {3220, 270}},
        {"its centre just over on the plain one", kDenseThenPlain, kDenseThenPlain[0].qt, {2600, 540}, {2300, 270}},
        {"its centre still on the dense one", kPlainThenDense, kPlainThenDense[0].qt, {2000, 600}, {1660, 30}},
        {"below every monitor: through its own", kDenseThenPlain, kDenseThenPlain[1].qt, {3000, 3000}, {2700, 2730}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint qt = qtWindowPosition(c.pointer, grip, size, c.current, c.screens);
        EXPECT_EQ(qt, c.qt);
        // Qt's way back, through the screen that holds the centre: the pointer is at the grip.
        const auto holder = std::find_if(c.screens.begin(), c.screens.end(),
                                         [&](const ScreenScale& s) { return s.qt.contains(QRect(qt, size).center()); });
        const ScreenScale& through = holder == c.screens.end()
            ? *std::find_if(c.screens.begin(), c.screens.end(), [&](const ScreenScale& s) { return s.qt == c.current; })
            : *holder;
        const QPointF pointer = QPointF(through.qt.topLeft())
            + QPointF(c.pointer - through.device.topLeft()) / through.ratio;
        EXPECT_EQ(pointer - QPointF(qt), QPointF(grip));
    }
}

} // namespace
