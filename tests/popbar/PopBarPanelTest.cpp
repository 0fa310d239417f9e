#include "popbar/PopBarView.h"

#include "BarRecorder.h"
#include "ManualScheduler.h"
#include "popbar/BarRow.h"
#include "popbar/FullBarFace.h"
#include "popbar/PopBarViewButton.h"
#include "widgets/BarGeometry.h"
#include "windows/WindowsFixture.h"

#include <QTest>

// The bar in a real floating panel of a window manager on a fake screen.
class PopBarPanelTest : public WindowsFixture, protected BarRecorder {
protected:
    PopBarView* showBar(int moreCount)
    {
        PopBarServices s = services();
        s.canShowDropdownBelow = [this](int count) { return canShowDropdownBelow(screens, count); };
        s.hidePopBarOriginal = [this] { manager.hidePopBar(HideMode::original); };
        s.closePopBar = [this] { manager.hidePopBar(HideMode::force); };
        QList<PerformAction> more;
        for (int i = 0; i < moreCount; ++i)
            more.append(action(QStringLiteral("more%1").arg(i)));
        SelectedTextContext ctx;
        ctx.Text = QStringLiteral("two words");
        auto* view = new PopBarView({action(QStringLiteral("copy"))}, more, ctx, nullptr, false, s, scheduler);
        manager.showInPanel(view, WindowType::Transparent, false);
        return view;
    }

    QRectF panelFrame() const { return manager.windowCtr()->frame(); }

    static void redraw() { QCoreApplication::processEvents(); }

    ManualScheduler scheduler;
};

TEST_F(PopBarPanelTest, ButtonClickKeepsTheBarWhileThePointerIsOverIt)
{
    screens.mouse = {500, 500};
    PopBarView* view = showBar(0);
    const QRectF frame = panelFrame();
    screens.mouse = frame.center(); // the click happens over the bar
    QTest::mouseClick(view->findChild<PopBarViewButton*>(), Qt::LeftButton);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(manager.windowCtr(), nullptr);
    EXPECT_TRUE(popBarWindowHidden.isHidden());

    screens.mouse = frame.topLeft() - QPointF(5, 5); // a click from elsewhere closes it
    QTest::mouseClick(view->findChild<PopBarViewButton*>(), Qt::LeftButton);
    EXPECT_EQ(manager.windowCtr(), nullptr);
}

TEST_F(PopBarPanelTest, ClickAroundTheBarClosesItWhereverThePointerIs)
{
    screens.mouse = {500, 100}; // too low for a list of three below: room is kept above
    PopBarView* view = showBar(3);
    ASSERT_FALSE(view->model().canShowDropdownBelow());
    popBarWindowHidden.setIsHidden(false);
    screens.mouse = panelFrame().center();
    QTest::mouseClick(view->faceWidget(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(manager.windowCtr(), nullptr);
    EXPECT_TRUE(popBarWindowHidden.isHidden());
}

TEST_F(PopBarPanelTest, PanelFollowsTheFrameHeightAsTheListOpensAndCloses)
{
    screens.mouse = {500, 500};
    PopBarView* view = showBar(3);
    ASSERT_TRUE(view->model().canShowDropdownBelow());
    const QRectF closed = panelFrame();
    EXPECT_EQ(closed.height(), 44);

    QTest::mouseClick(view->findChild<FullBarFace*>()->row()->moreButton(), Qt::LeftButton);
    redraw();
    EXPECT_TRUE(QTest::qWaitFor([this] { return panelFrame().height() == 44 + 120; }));
    EXPECT_EQ(panelFrame().y(), closed.y() - 120); // desktop coordinates: the top edge stays, the list hangs below

    QTest::mouseClick(view->findChild<FullBarFace*>()->row()->moreButton(), Qt::LeftButton);
    redraw();
    EXPECT_TRUE(QTest::qWaitFor([this] { return panelFrame().height() == 44; }));
}

// Without a compositor the panel is opaque: it is cut to the row and the open list, so the room kept
// for the list and the strip beside a narrow row show the desktop instead of a dark block.
TEST_F(PopBarPanelTest, OpaquePanelShowsOnlyTheRowAndTheOpenList)
{
    struct Case {
        const char* name;
        QPointF mouse;
        bool below;
    };
    for (const Case& c : {Case{"list above", {500, 100}, false}, Case{"list below", {500, 500}, true}}) {
        SCOPED_TRACE(c.name);
        screens.mouse = c.mouse;
        PopBarView* view = showBar(3);
        ASSERT_EQ(view->model().canShowDropdownBelow(), c.below);
        QWidget* panel = view->window();
        auto* face = view->findChild<FullBarFace*>();
        const auto areaOf = [panel](QWidget* widget) { return QRect(widget->mapTo(panel, QPoint()), widget->size()); };
        const QRect row = areaOf(face->row());
        EXPECT_TRUE(panel->mask().contains(row.center()));
        if (!c.below) {
            EXPECT_FALSE(panel->mask().contains(QPoint(row.center().x(), row.top() - 60)));
        }

        QTest::mouseClick(face->row()->moreButton(), Qt::LeftButton);
        // The panel widens for the list a moment later.
        const auto shows = [&](QWidget* part) { return part && panel->mask().contains(areaOf(part).center()); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows(face->picker()) && shows(face->row()); }));
        EXPECT_FALSE(panel->mask().contains(QPoint(2, areaOf(face->row()).center().y()))); // beside the row
        const QPoint listCenter = areaOf(face->picker()).center();

        QTest::mouseClick(face->row()->moreButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !face->picker() && !panel->mask().contains(listCenter); }));
        manager.hidePopBar(HideMode::force);
    }
}
