/*
 * Checks placeNearPointer and panelHeightLimit over a table of cases, then the same rule as the
 * window manager applies it with the fake screens, then the ScreenCoordinates conversion and edge
 * tests. Coordinates are desktop ones with y upward, so a rectangle's top() is its lower edge. The
 * cases show the rule. A panel goes 18 points above the pointer when it fits, else 18 points
 * below. It is centred on the pointer horizontally and then kept inside the visible frame.
 */
#include "windows/PanelPlacement.h"
#include "windows/WindowsFixture.h"

#include <QTest>

namespace {

struct PlacementCase {
    const char* name;
    QRectF visible;
    QPointF pointer;
    QSizeF size;
    QPointF origin;
    bool below;
};

// All in desktop coordinates: origin at the lower left, y growing upward.
const QRectF kVisible1440(0, 0, 1440, 875);
const QRectF kVisible1366(0, 0, 1366, 740);

// Each parameter is one named case, so a failure names its case.
class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, PanelLandsWhereTheRuleSays)
{
    const PlacementCase& c = GetParam();
    const PanelPlace place = placeNearPointer(c.pointer, c.size, c.visible);
    EXPECT_EQ(place.origin, c.origin);
    EXPECT_EQ(place.belowPointer, c.below);

    const QRectF panel(place.origin, c.size);
    // Only a panel no taller than the visible frame is required to lie within it vertically.
    if (c.size.height() <= c.visible.height()) {
        EXPECT_GE(panel.top(), c.visible.top());
        EXPECT_LE(panel.top() + panel.height(), c.visible.top() + c.visible.height());
    }
    // Wherever it fits, a panel keeps clear of the pointer and of the text row the pointer is on.
    const bool fitsBelow = c.pointer.y() - 18 - c.size.height() >= c.visible.top();
    if (c.below && fitsBelow) {
        EXPECT_LE(panel.top() + panel.height(), c.pointer.y() - 18);
    }
}

// Traces: pointer (500, 300) and size 300 by 30 give x 500 − 150 = 350 and y 300 + 18 = 318. At y
// 814 a 44-high panel above would reach 814 + 18 + 44 = 876 > 875, so it goes below at 814 − 18 −
// 44 = 752. Too tall for either side, it takes the larger room and is clamped: 740 − 700 = 40, or
// 0. A pointer above the top panel at 1070 would put it at 1008, clamped to 1050 − 44 = 1006.
INSTANTIATE_TEST_SUITE_P(
    Screens, Placement,
    ::testing::Values(
        PlacementCase{"CentredOnPointer", kVisible1440, {500, 300}, {300, 30}, {350, 318}, false},
        PlacementCase{"KeptRightOfLeftEdge", kVisible1440, {10, 300}, {300, 30}, {0, 318}, false},
        PlacementCase{"KeptLeftOfRightEdge", kVisible1440, {1430, 300}, {300, 30}, {1140, 318}, false},
        PlacementCase{"WiderThanScreenEndsAtRightEdge", kVisible1440, {500, 300}, {1600, 30}, {-160, 318}, false},
        PlacementCase{"ShortPanelDropsBelowNearTheTop", kVisible1440, {500, 870}, {300, 30}, {350, 822}, true},
        PlacementCase{"FitsExactlyUnderTheTopEdge", kVisible1440, {500, 813}, {300, 44}, {350, 831}, false},
        PlacementCase{"OnePointTooHighGoesBelow", kVisible1440, {500, 814}, {300, 44}, {350, 752}, true},
        // A bar 24 pixels under the top of a 1920 by 1080 screen.
        PlacementCase{"BarUnderTheTopOfAFullHdScreen", {0, 0, 1920, 1080}, {960, 1056}, {420, 44}, {750, 994}, true},
        PlacementCase{"TallPanelNearTheTopHangsBelow", kVisible1440, {500, 800}, {300, 336}, {350, 446}, true},
        PlacementCase{"TooTallForEitherSideTakesTheRoomAbove", kVisible1366, {683, 100}, {600, 700}, {383, 40}, false},
        PlacementCase{"TooTallForEitherSideTakesTheRoomBelow", kVisible1366, {683, 700}, {600, 700}, {383, 0}, true},
        PlacementCase{"TallerThanTheScreenKeepsItsTopEdgeOn", kVisible1366, {683, 100}, {600, 900}, {383, -160}, false},
        // A 48-point dock along the bottom, and the pointer on it.
        PlacementCase{"PointerOnTheDock", {0, 48, 1366, 720}, {683, 20}, {300, 44}, {533, 48}, false},
        // A 30-point panel along the top, and the pointer on it.
        PlacementCase{"PointerOnTheTopPanel", {0, 0, 1920, 1050}, {960, 1070}, {300, 44}, {810, 1006}, true},
        PlacementCase{"SecondScreenToTheRight", {1920, 0, 1366, 740}, {1930, 300}, {300, 44}, {1920, 318}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PanelHeightLimit, LeavesRoomAboveAndBelow)
{
    // Both results equal the visible height less 40, floored at 0: 740 gives 700 and 30 gives 0.
    EXPECT_EQ(panelHeightLimit(kVisible1366), 700);
    EXPECT_EQ(panelHeightLimit({0, 0, 100, 30}), 0);
}

TEST_F(WindowsFixture, PanelIsPlacedByTheRuleOnTheScreenUnderThePointer)
{
    screens.mouse = {500, 300};
    manager.showInPanel(viewOfSize(300, 40), WindowType::Transparent, false);
    // The same numbers as the centred table case: x 350, y 300 + 18.
    EXPECT_EQ(manager.windowCtr()->frame(), QRectF(350, 318, 300, 40));
}

TEST_F(WindowsFixture, PanelPlacedBelowThePointerGrowsDownward)
{
    screens.mouse = {500, 860};
    manager.showInPanel(viewOfSize(300, 40), WindowType::Closable, true);
    const auto controller = manager.windowCtr();
    // 860 + 18 + 40 passes 875, so the panel hangs below at 860 − 18 − 40 = 802.
    EXPECT_EQ(controller->frame(), QRectF(350, 802, 300, 40));
    controller->window()->contentView()->setFixedSize(300, 200);
    QTRY_COMPARE(controller->frame().height(), 200.0);
    // 842 is 860 − 18. The upper edge stays fixed and the panel grows down, its lower edge moving
    // to 642.
    EXPECT_EQ(controller->frame().top() + 200, 842) << "its top edge stays 18 points under the pointer";
}

TEST_F(WindowsFixture, PanelIsNeverTallerThanTheScreenAllows)
{
    // A view that would be 2000 points tall and can make do with 100.
    class TallView : public QWidget {
    public:
        QSize sizeHint() const override { return {300, 2000}; }
        QSize minimumSizeHint() const override { return {300, 100}; }
    };
    screens.mouse = {500, 300};
    auto* view = new TallView;
    manager.showInPanel(view, WindowType::Closable, true);
    // 835 is the fake screen's visible height of 875 less 40, the limit panelHeightLimit gives for
    // it.
    EXPECT_EQ(view->maximumHeight(), 835);
    EXPECT_LE(manager.windowCtr()->frame().height(), 835);
}

TEST_F(WindowsFixture, PointerOnNoScreenLeavesThePanelWhereItWasMade)
{
    screens.mouse = {500, 300};
    manager.showInPanel(viewOfSize(300, 40), WindowType::Transparent, false);
    const QRectF firstFrame = manager.windowCtr()->frame();

    // x −50 lies on no screen, so repositioning leaves the frame as it was.
    screens.mouse = {-50, 300};
    manager.windowCtr()->positionNearMouse();
    EXPECT_EQ(manager.windowCtr()->frame(), firstFrame);

    // The frame's bottom edge belongs to the screen below it, not to this one.
    screens.mouse = {500, 0};
    manager.windowCtr()->positionNearMouse();
    EXPECT_EQ(manager.windowCtr()->frame(), firstFrame);
}

TEST_F(WindowsFixture, SecondScreenIsChosenByThePointer)
{
    // A second screen to the right of the primary one, its visible frame less a 30-point panel.
    screens.frames.append({{1440, 0, 1000, 800}, {1440, 0, 1000, 770}});
    // 2430 − 150 = 2280 would pass the second screen's right edge at 2440, so x becomes 2440 − 300
    // = 2140.
    screens.mouse = {2430, 300};
    manager.showInPanel(viewOfSize(300, 40), WindowType::Transparent, false);
    EXPECT_EQ(manager.windowCtr()->frame().topLeft(), QPointF(2140, 318));

    // 760 + 18 + 40 passes that screen's visible top of 770, so the panel goes below at 760 − 18 −
    // 40 = 702.
    screens.mouse = {2000, 760};
    manager.windowCtr()->positionNearMouse();
    EXPECT_EQ(manager.windowCtr()->frame().topLeft(), QPointF(1850, 702)) << "the room above is 10 points";
}

TEST(ScreenCoordinates, FlipsAroundThePrimaryScreensLowerEdge)
{
    // A primary screen placed at (100, 50) in Qt's coordinates, 1000 by 800.
    const ScreenCoordinates converter(QRectF(100, 50, 1000, 800));
    // Desktop x is Qt x − 100 and desktop y is 850 − Qt y: the primary's lower edge in Qt becomes
    // y 0. The rectangle's Qt bottom at 840 becomes desktop y 10.
    EXPECT_EQ(converter.fromQt(QPointF(100, 850)), QPointF(0, 0));
    EXPECT_EQ(converter.fromQt(QPointF(100, 50)), QPointF(0, 800));
    EXPECT_EQ(converter.fromQt(QRectF(110, 800, 300, 40)), QRectF(10, 10, 300, 40));
    const QRectF rect(-20, 700, 300, 40);
    EXPECT_EQ(converter.fromQt(converter.toQt(rect)), rect);
    EXPECT_EQ(converter.toQt(converter.fromQt(QPointF(7, 9))), QPointF(7, 9));
}

TEST(ScreenCoordinates, RectangleTestsCountOnlyTheirOwnEdges)
{
    const QRectF rect(0, 0, 10, 10);
    // pointInRect holds the left and lower edges and not the right and upper ones. mouseInRect
    // holds the left and upper edges but not the right or lower ones.
    EXPECT_TRUE(pointInRect({0, 0}, rect));
    EXPECT_FALSE(pointInRect({10, 5}, rect));
    EXPECT_FALSE(pointInRect({5, 10}, rect));
    EXPECT_FALSE(mouseInRect({5, 0}, rect));
    EXPECT_TRUE(mouseInRect({5, 10}, rect));
    EXPECT_TRUE(mouseInRect({0, 5}, rect));
    EXPECT_FALSE(mouseInRect({10, 5}, rect));
}

} // namespace
