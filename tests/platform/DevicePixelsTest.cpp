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

// Monitors at scales 1, 2 and 1.5 in a row.
const ScreenScale kThreeScales[]{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1},
                                 {{1920, 0, 1280, 720}, {1920, 0, 2560, 1440}, 2},
                                 {{4480, 0, 1280, 720}, {4480, 0, 1920, 1080}, 1.5}};

// A 600 by 360 window dragged by a grip left or right of its centre, onto every monitor of monitors at
// two and three scales in both orders, the pointer at a monitor's centre or at its first or last pixel:
// the window lies wholly on the pointer's monitor, so that Qt and the X server both count it at that
// monitor's scale, with the grip under the pointer where the monitor has room for that.
TEST(DevicePixels, ADraggedWindowLiesWhollyOnThePointersMonitorWithTheGripUnderThePointer)
{
    const QSize size(600, 360);
    for (const std::span<const ScreenScale> screens :
         {std::span<const ScreenScale>(kPlainThenDense), std::span<const ScreenScale>(kDenseThenPlain),
          std::span<const ScreenScale>(kThreeScales)}) {
        for (const ScreenScale& screen : screens) {
            const QRect& d = screen.device;
            for (const QPoint grip : {QPoint(120, 20), QPoint(480, 340)}) {
                for (const QPoint pointer : {d.center(), d.topLeft(), d.bottomRight()}) {
                    SCOPED_TRACE(testing::Message() << "pointer " << pointer.x() << "," << pointer.y() << " at "
                                                    << screen.ratio << ", grip " << grip.x() << "," << grip.y());
                    const QRect window(qtWindowPosition(pointer, grip, size, screens), size);
                    EXPECT_TRUE(screen.qt.contains(window)) << "on " << screen.qt.x() << "," << screen.qt.y();
                    // Where the monitor has room, the pointer is at the grip, as Qt counts it.
                    const QPointF under = qtPosition(pointer, screens) - QPointF(grip);
                    const QRectF room(screen.qt.topLeft(), screen.qt.size() - size);
                    if (room.contains(under)) {
                        EXPECT_LE((under - QPointF(window.topLeft())).manhattanLength(), 1);
                    }
                }
            }
        }
    }
}

TEST(DevicePixels, ADraggedWindowIsKeptOnTheMonitorByTheEdgeThePointerPushesIt)
{
    const QSize size(600, 360);
    struct Case {
        const char* name;
        std::span<const ScreenScale> screens;
        QPoint pointer;
        QPoint grip;
        QPoint qt;
    };
    const Case cases[] = {
        {"within the dense monitor", kDenseThenPlain, {1000, 1000}, {300, 270}, {200, 230}},
        {"onto the plain monitor", kDenseThenPlain, {3520, 540}, {300, 270}, {3220, 270}},
        {"just over on the plain one, gripped right of centre", kDenseThenPlain, {2600, 540}, {480, 20}, {2560, 520}},
        {"still on the dense one, gripped left of centre", kDenseThenPlain, {2500, 540}, {120, 20}, {680, 250}},
        {"just over on the dense one, gripped right of centre", kPlainThenDense, {2000, 600}, {480, 20}, {1920, 280}},
        {"still on the plain one, gripped left of centre", kPlainThenDense, {1900, 600}, {120, 20}, {1320, 580}},
        {"below every monitor: on the nearest", kDenseThenPlain, {3500, 2000}, {300, 270}, {3200, 720}},
        {"without screens", {}, {500, 400}, {300, 270}, {200, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qtWindowPosition(c.pointer, c.grip, size, c.screens), c.qt);
    }
}

} // namespace
