#include "windows/WindowsFixture.h"

namespace {

struct PlacementCase {
    const char* name;
    QPointF pointer;
    qreal panelWidth;
    QPointF origin;
};

class Placement : public WindowsFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, PanelLandsWhereTheRulesSay)
{
    const PlacementCase& c = GetParam();
    screens.mouse = c.pointer;
    manager.showInPanel(viewOfSize(int(c.panelWidth), 40), WindowType::Transparent, false);
    const QRectF frame = manager.windowCtr()->frame();
    EXPECT_EQ(frame.topLeft(), c.origin);
    EXPECT_EQ(frame.size(), QSizeF(c.panelWidth, 40));
}

INSTANTIATE_TEST_SUITE_P(
    VisibleFrame1440By875, Placement,
    ::testing::Values(PlacementCase{"CentredOnPointer", {500, 300}, 300, {350, 318}},
                      PlacementCase{"KeptRightOfLeftEdge", {10, 300}, 300, {0, 318}},
                      PlacementCase{"KeptLeftOfRightEdge", {1430, 300}, 300, {1140, 318}},
                      PlacementCase{"BelowPointerNearTheTop", {500, 870}, 300, {350, 822}},
                      // The rule alone would put this one just above the visible frame; it is kept inside instead.
                      PlacementCase{"TopEdgeItselfStillAbove", {500, 857}, 300, {350, 835}},
                      PlacementCase{"WiderThanScreenEndsAtRightEdge", {500, 300}, 1600, {-160, 318}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsFixture, TallPanelNearTheTopStaysOnScreen)
{
    screens.mouse = {500, 800};
    manager.showInPanel(viewOfSize(300, 336), WindowType::Closable, true);
    const QRectF frame = manager.windowCtr()->frame();
    EXPECT_EQ(frame.topLeft(), QPointF(350, 875 - 336)) << "its top edge meets the top of the visible frame";
}

TEST_F(WindowsFixture, PointerOnNoScreenLeavesThePanelWhereItWasMade)
{
    screens.mouse = {500, 300};
    manager.showInPanel(viewOfSize(300, 40), WindowType::Transparent, false);
    const QRectF firstFrame = manager.windowCtr()->frame();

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
    screens.mouse = {2430, 300};
    manager.showInPanel(viewOfSize(300, 40), WindowType::Transparent, false);
    EXPECT_EQ(manager.windowCtr()->frame().topLeft(), QPointF(2140, 318));

    screens.mouse = {2000, 760};
    manager.windowCtr()->positionNearMouse();
    EXPECT_EQ(manager.windowCtr()->frame().topLeft(), QPointF(1850, 712));
}

TEST(ScreenCoordinates, FlipsAroundThePrimaryScreensLowerEdge)
{
    // A primary screen placed at (100, 50) in Qt's coordinates, 1000 by 800.
    const ScreenCoordinates converter(QRectF(100, 50, 1000, 800));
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
    EXPECT_TRUE(pointInRect({0, 0}, rect));
    EXPECT_FALSE(pointInRect({10, 5}, rect));
    EXPECT_FALSE(pointInRect({5, 10}, rect));
    EXPECT_FALSE(mouseInRect({5, 0}, rect));
    EXPECT_TRUE(mouseInRect({5, 10}, rect));
    EXPECT_TRUE(mouseInRect({0, 5}, rect));
    EXPECT_FALSE(mouseInRect({10, 5}, rect));
}

} // namespace
