/*
 * Checks WindowManager's single current panel. Covered: hidePopBar's keep-zone rule for each
 * HideMode, how a new panel replaces the last, and how ending a panel by any route clears
 * windowCtr() and runs its on-close callback once. Also covered: the flags and attributes a panel
 * gets, and how bars reuse one panel window while other panels get fresh ones. Views are deleted
 * on a later turn, so tests check state right after a call, then again after flushDeletes().
 */
#include "shared/SettingsKeys.h"
#include "windows/FloatingPanel.h"
#include "windows/WindowsFixture.h"

#include <QPointer>
#include <QTest>

namespace {

struct HideCase {
    const char* name;
    HideMode mode;
    QPointF pointerFromFrameOrigin; // the bar's frame is (400, 300, 300, 40)
    bool closes;
};

class HideRules : public WindowsFixture, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HideRules, KeepZoneDecides)
{
    const HideCase& c = GetParam();
    const auto bar = showBarAt(400, 300);
    // The frame these cases' offsets are measured from.
    ASSERT_EQ(bar->frame(), QRectF(400, 300, 300, 40));
    QPointer<QWidget> view = bar->window()->contentView();

    screens.mouse = QPointF(400, 300) + c.pointerFromFrameOrigin;
    EXPECT_EQ(manager.hidePopBar(c.mode), c.closes);
    // The hidden flag is set even when the pointer keeps the bar open.
    EXPECT_TRUE(popBarWindowHidden.isHidden()) << "set by every hide that finds a bar, closing it or not";
    EXPECT_EQ(manager.windowCtr() == nullptr, c.closes);
    EXPECT_EQ(bar->window()->isVisible(), !c.closes);
    flushDeletes();
    // A kept bar keeps its view, and a closed one's view goes at the flush.
    EXPECT_EQ(view.isNull(), c.closes) << "a closed panel lets its view go";
}

// expanded keeps the bar while the pointer is in the frame grown by 100 on each side, x in [300,
// 800) and y in [200, 440): left and lower edges held, right and upper ones not. original uses the
// frame itself with the same edge rule. force closes wherever the pointer is.
INSTANTIATE_TEST_SUITE_P(
    BarAt400By300, HideRules,
    ::testing::Values(HideCase{"Expanded99PointsLeftStays", HideMode::expanded, {-99, 20}, false},
                      HideCase{"ExpandedOnKeepZoneLeftEdgeStays", HideMode::expanded, {-100, 20}, false},
                      HideCase{"ExpandedOnKeepZoneBottomEdgeStays", HideMode::expanded, {150, -100}, false},
                      HideCase{"ExpandedOnKeepZoneRightEdgeCloses", HideMode::expanded, {400, 20}, true},
                      HideCase{"ExpandedOnKeepZoneTopEdgeCloses", HideMode::expanded, {150, 140}, true},
                      HideCase{"ExpandedFarAwayCloses", HideMode::expanded, {900, 500}, true},
                      HideCase{"OriginalInsideStays", HideMode::original, {150, 20}, false},
                      HideCase{"OriginalOnLeftEdgeStays", HideMode::original, {0, 20}, false},
                      HideCase{"OriginalOnRightEdgeCloses", HideMode::original, {300, 20}, true},
                      HideCase{"OriginalJustOutsideCloses", HideMode::original, {-1, 20}, true},
                      HideCase{"ForceInsideCloses", HideMode::force, {150, 20}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A panel keeps only its content's shape, cut to it without a compositor and taking input only in it
// with one: the strip beside it is the window below's, and a mouse-up there is outside the panel.
TEST_F(WindowsFixture, APanelCutToItsShapeKeepsOnlyWhatItShows)
{
    // Run once without and once with a compositor. Both are expected to behave the same.
    for (bool translucency : {false, true}) {
        SCOPED_TRACE(translucency);
        compositor.translucency = translucency;
        const auto cut = [&] {
            auto* view = new QWidget;
            view->setFixedSize(300, 120);
            screens.mouse = {550, 282};
            manager.showInPanel(view, WindowType::Transparent, false);
            const auto panel = manager.windowCtr();
            // Widget coordinates grow downward, so y 80 to 120 is the panel's lowest 40-point row.
            qobject_cast<FloatingPanel*>(panel->window())->setContentShape(QRegion(0, 80, 300, 40)); // the row
            return panel;
        };
        const QRectF frame = cut()->frame();
        ASSERT_EQ(frame.height(), 120);
        screens.mouse = frame.topLeft() + QPointF(150, 20); // in the row, the lowest 40 points (y grows upward)
        // Inside the row, original mode keeps the panel.
        EXPECT_FALSE(manager.hidePopBar(HideMode::original));
        screens.mouse = frame.topLeft() + QPointF(150, 100); // in the strip above it
        // The strip above the row counts as outside, so original mode closes.
        EXPECT_TRUE(manager.hidePopBar(HideMode::original));
        // Shows a new, equally cut panel, since the last one was closed.
        cut();
        screens.mouse = frame.topLeft() + QPointF(150, 100);
        // The strip lies within 100 points of the shape, so expanded mode keeps it.
        EXPECT_FALSE(manager.hidePopBar(HideMode::expanded)) << "the pointer is still near";
        closePanelNow();
    }
}

TEST_F(WindowsFixture, HideWithoutPanelDoesNothing)
{
    // Cleared first, so a wrong set would show.
    popBarWindowHidden.setIsHidden(false);
    for (HideMode mode : {HideMode::expanded, HideMode::original, HideMode::force})
        EXPECT_FALSE(manager.hidePopBar(mode));
    EXPECT_FALSE(popBarWindowHidden.isHidden());
}

TEST_F(WindowsFixture, ClosablePanelYieldsOnlyToForce)
{
    // Expanded and original modes refuse a Closable panel even with the pointer far off, and leave
    // the flag alone. force closes it even with the pointer inside and sets the flag.
    const auto popup = showBarAt(400, 300, WindowType::Closable);
    popBarWindowHidden.setIsHidden(false);
    screens.mouse = {1200, 800};
    EXPECT_FALSE(manager.hidePopBar(HideMode::expanded));
    EXPECT_FALSE(manager.hidePopBar(HideMode::original));
    EXPECT_FALSE(popBarWindowHidden.isHidden());
    EXPECT_EQ(manager.windowCtr(), popup);
    EXPECT_TRUE(popup->window()->isVisible());

    screens.mouse = {450, 310};
    EXPECT_TRUE(manager.hidePopBar(HideMode::force));
    EXPECT_TRUE(popBarWindowHidden.isHidden());
    EXPECT_EQ(manager.windowCtr(), nullptr);
    EXPECT_FALSE(popup->window()->isVisible());
}

TEST_F(WindowsFixture, NewPanelClosesThePreviousOneFirst)
{
    screens.mouse = {500, 300};
    manager.showInPanel(viewOfSize(500, 300), WindowType::Closable, true);
    const auto popup = manager.windowCtr();
    QPointer<QWidget> popupView = popup->window()->contentView();

    // The first panel is hidden and emptied before the new one shows. Its view is deleted at the
    // flush.
    manager.showInPanel(viewOfSize(300, 40), WindowType::Transparent, false);
    const auto bar = manager.windowCtr();
    ASSERT_NE(bar, popup);
    EXPECT_FALSE(popup->window()->isVisible());
    EXPECT_EQ(popup->window()->contentView(), nullptr);
    EXPECT_TRUE(bar->window()->isVisible());
    flushDeletes();
    EXPECT_TRUE(popupView.isNull());

    // The replaced panel's close observer no longer reaches the manager.
    popup->window()->close();
    EXPECT_EQ(manager.windowCtr(), bar);
}

// The bar comes with every selection: one panel serves each showing, hidden between them, while a
// panel that takes the focus is made for its showing.
TEST_F(WindowsFixture, EveryBarShowsInTheOnePanelOfBars)
{
    auto first = showBarAt(400, 300);
    QPointer<HostingWindow> panel = first->window();
    QPointer<QWidget> firstView = panel->contentView();

    // The second bar gets a new controller but the same window, moved to its own place.
    const auto second = showBarAt(600, 500);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->window(), panel.data());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(second->frame(), QRectF(600, 500, 300, 40));
    QWidget* secondView = panel->contentView();
    flushDeletes();
    EXPECT_TRUE(firstView.isNull());

    // The controller of the bar before, let go of late, leaves the bar shown now as it is.
    first.reset();
    flushDeletes();
    EXPECT_EQ(panel->contentView(), secondView);
    EXPECT_TRUE(panel->isVisible());

    // A forced hide empties and hides the bar window but keeps it for reuse.
    EXPECT_TRUE(manager.hidePopBar(HideMode::force));
    flushDeletes();
    ASSERT_FALSE(panel.isNull()) << "kept for the next bar";
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->contentView(), nullptr);

    // Key panels and Closable ones each get a window other than the bar window.
    for (const auto& [type, key] : {std::pair{WindowType::Closable, true}, std::pair{WindowType::Transparent, true},
                                    std::pair{WindowType::Closable, false}}) {
        manager.showInPanel(viewOfSize(300, 40), type, key);
        EXPECT_NE(manager.windowCtr()->window(), panel.data());
    }
    const auto popup = manager.windowCtr();
    // Showing a bar closes the popup and goes back into the kept bar window.
    showBarAt(400, 300);
    EXPECT_EQ(manager.windowCtr()->window(), panel.data());
    EXPECT_FALSE(popup->window()->isVisible()) << "the bar replaces the panel shown before";
}

// How one bar's view made the panel grow, and the shape it cut it to, are forgotten by the next bar.
TEST_F(WindowsFixture, TheNextBarStartsFromAFreshPanel)
{
    screens.mouse = {550, 870}; // no room above the pointer: the bar hangs below it and grows downward
    manager.showInPanel(viewOfSize(300, 40), WindowType::Transparent, false);
    auto* panel = qobject_cast<FloatingPanel*>(manager.windowCtr()->window());
    ASSERT_NE(panel, nullptr);
    // The shape would leave x 250 outside the mask.
    panel->setContentShape(QRegion(0, 0, 100, 40));

    // The Transparent, non-key panel shown above is the one this bar reuses.
    const auto bar = showBarAt(400, 300);
    ASSERT_EQ(bar->window(), panel);
    EXPECT_TRUE(panel->mask().contains(QPoint(250, 20))) << "no longer cut to the shape of the bar before";
    bar->window()->contentView()->setFixedSize(300, 200);
    QTRY_COMPARE(bar->frame().size(), QSizeF(300, 200));
    // The bar before grew downward. This one, placed with room above, grows upward.
    EXPECT_EQ(bar->frame().topLeft(), QPointF(400, 300)) << "grows upward, its lower-left corner in place";
}

// A view whose destructor runs the deletes still pending, as some platform objects' destructors do.
class PendingDeletesInDestructor : public QWidget {
public:
    // Flushing pending deletes inside a destructor re-enters deletion while the panel and view are
    // being torn down.
    ~PendingDeletesInDestructor() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(WindowsFixture, PanelAndViewAreEachDeletedOnceWhateverRunsFirst)
{
    screens.mouse = {500, 300};
    manager.showInPanel(new PendingDeletesInDestructor, WindowType::Closable, true);
    QPointer<QWidget> view = manager.windowCtr()->window()->contentView();
    QPointer<HostingWindow> panel = manager.windowCtr()->window();

    manager.closePanel();
    // Each pointer going null, with no double deletion on the way, is what is checked.
    flushDeletes(); // the view goes first and lets the controller, with its panel, go inside
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(panel.isNull());
}

TEST_F(WindowsFixture, ClosingTheWindowItselfForgetsIt)
{
    const auto bar = showBarAt(400, 300);
    // Closing the window from outside the manager still clears its current controller.
    bar->window()->close();
    EXPECT_EQ(manager.windowCtr(), nullptr);

    // The next show works as from a fresh start.
    manager.showInPanel(viewOfSize(300, 40), WindowType::Transparent, false);
    EXPECT_NE(manager.windowCtr(), nullptr);
    EXPECT_TRUE(manager.windowCtr()->window()->isVisible());
}

TEST_F(WindowsFixture, ClosePanelLeavesTheHiddenFlagAlone)
{
    showBarAt(400, 300);
    popBarWindowHidden.setIsHidden(false);
    // A second closePanel with nothing held must do nothing.
    manager.closePanel();
    EXPECT_EQ(manager.windowCtr(), nullptr);
    EXPECT_FALSE(popBarWindowHidden.isHidden());
    manager.closePanel(); // nothing held: nothing happens
}

TEST_F(WindowsFixture, OnCloseRunsExactlyOnceWhicheverWayThePanelEnds)
{
    // Four ways a panel can end. Each must run the callback exactly once.
    const std::vector<std::pair<const char*, std::function<void()>>> endings = {
        {"replaced", [&] { manager.showInPanel(viewOfSize(300, 40), WindowType::Transparent, false); }},
        {"its window closed", [&] { manager.windowCtr()->window()->close(); }},
        {"closePanel", [&] { manager.closePanel(); }},
        {"forced hide", [&] { manager.hidePopBar(HideMode::force); }},
    };
    for (const auto& [name, end] : endings) {
        // Starts each round with no panel shown.
        manager.closePanel();
        int runs = 0;
        manager.showInPanelWithOnClose(
            viewOfSize(300, 40), WindowType::Closable, [&runs] { ++runs; }, false);
        EXPECT_EQ(runs, 0) << name;
        end();
        flushDeletes();
        EXPECT_EQ(runs, 1) << name;
        manager.closePanel();
        // Later closes and forced hides must not run the callback again.
        manager.hidePopBar(HideMode::force);
        flushDeletes();
        EXPECT_EQ(runs, 1) << name;
    }
}

TEST_F(WindowsFixture, PanelsAskForFocusOnlyWhenKey)
{
    // A key panel is key and main and takes focus when shown. A non-key one shows without
    // activating and refuses focus. Both kinds stay on top, frameless, as Qt::Tool windows.
    for (bool key : {false, true}) {
        manager.showInPanel(viewOfSize(300, 40), WindowType::Transparent, key);
        auto* panel = qobject_cast<FloatingPanel*>(manager.windowCtr()->window());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->key(), key);
        EXPECT_EQ(panel->main(), key);
        EXPECT_EQ(panel->testAttribute(Qt::WA_ShowWithoutActivating), !key);
        EXPECT_EQ(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus), !key);
        EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(panel->windowType(), Qt::Tool);
    }
}

TEST_F(WindowsFixture, PanelIsTranslucentOnlyWithACompositor)
{
    for (bool translucency : {false, true}) {
        compositor.translucency = translucency;
        manager.showInPanel(viewOfSize(300, 40), WindowType::Transparent, false);
        // A translucent background only when the fake compositor reports translucency.
        EXPECT_EQ(manager.windowCtr()->window()->testAttribute(Qt::WA_TranslucentBackground), translucency);
    }
}

TEST_F(WindowsFixture, ShowOnSelectionFollowsTheSetting)
{
    int changes = 0;
    // Counts change signals: one from the settings write and one from the setter, which also
    // stores the value. The default is true.
    QObject::connect(&popBarWindowHidden, &PopBarWindowHidden::showOnSelectionChanged, [&](bool) { ++changes; });
    EXPECT_TRUE(popBarWindowHidden.showOnSelection());
    settings.set(Keys::showOnSelection, false);
    EXPECT_FALSE(popBarWindowHidden.showOnSelection());
    popBarWindowHidden.setShowOnSelection(true);
    EXPECT_TRUE(settings.get(Keys::showOnSelection));
    EXPECT_EQ(changes, 2);
}

} // namespace
