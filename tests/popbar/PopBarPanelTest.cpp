#include "popbar/PopBarView.h"

#include "BarRecorder.h"
#include "ManualScheduler.h"
#include "platform/WindowFrame.h"
#include "popbar/BarRow.h"
#include "popbar/FullBarFace.h"
#include "popbar/LoadingView.h"
#include "popbar/PopBarViewButton.h"
#include "popbar/StopButton.h"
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

// The panel keeps only what the bar draws: without a compositor it is cut to it, so that the room kept
// for the list and the strip beside a narrow row show the desktop instead of a dark block; with one it
// takes clicks only there, so that they reach the window below.
TEST_F(PopBarPanelTest, PanelKeepsOnlyTheRowAndTheOpenList)
{
    struct Case {
        const char* name;
        QPointF mouse;
        bool below;
    };
    for (const bool translucency : {false, true}) {
        compositor.translucency = translucency;
        for (const Case& c : {Case{"list above", {500, 100}, false}, Case{"list below", {500, 500}, true}}) {
            SCOPED_TRACE(std::string(c.name) + (translucency ? ", compositor" : ", no compositor"));
            screens.mouse = c.mouse;
            PopBarView* view = showBar(3);
            ASSERT_EQ(view->model().canShowDropdownBelow(), c.below);
            QWidget* panel = view->window();
            auto* face = view->findChild<FullBarFace*>();
            const auto areaOf = [panel](QWidget* widget) {
                return QRect(widget->mapTo(panel, QPoint()), widget->size());
            };
            const auto keeps = [panel](QPoint point) {
                return windowShowsAt(*panel->windowHandle(), panel->mapToGlobal(point));
            };
            const QRect row = areaOf(face->row());
            EXPECT_TRUE(keeps(row.center()));
            EXPECT_FALSE(keeps(row.topLeft())) << "the corner's cut-out";
            if (!c.below) {
                EXPECT_FALSE(keeps(QPoint(row.center().x(), row.top() - 60)));
            }

            QTest::mouseClick(face->row()->moreButton(), Qt::LeftButton);
            // The panel widens for the list a moment later.
            const auto kept = [&](QWidget* part) { return part && keeps(areaOf(part).center()); };
            ASSERT_TRUE(QTest::qWaitFor([&] { return kept(face->picker()) && kept(face->row()); }));
            EXPECT_FALSE(keeps(QPoint(2, areaOf(face->row()).center().y()))); // beside the row
            const QPoint listCenter = areaOf(face->picker()).center();

            QTest::mouseClick(face->row()->moreButton(), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !face->picker() && !keeps(listCenter); }));
            manager.hidePopBar(HideMode::force);
        }
    }
}

// The compact button and the loading row keep room around what they draw: it is not the panel's.
TEST_F(PopBarPanelTest, PanelKeepsOnlyWhatTheCompactAndLoadingFacesDraw)
{
    for (const bool translucency : {false, true}) {
        SCOPED_TRACE(translucency ? "compositor" : "no compositor");
        compositor.translucency = translucency;
        screens.mouse = {500, 500};
        SelectedTextContext word;
        word.Text = QStringLiteral("word");
        auto* view = new PopBarView({action(QStringLiteral("waits"), false)}, {}, word, nullptr, false, services(),
                                    scheduler);
        manager.showInPanel(view, WindowType::Transparent, false);
        ASSERT_EQ(view->face(), PopBarFace::Compact);
        QWidget* panel = view->window();
        const auto keeps = [panel](QPoint point) {
            return windowShowsAt(*panel->windowHandle(), panel->mapToGlobal(point));
        };
        EXPECT_TRUE(keeps(panel->rect().center()));
        EXPECT_FALSE(keeps(QPoint(4, 4))) << "the room around the circle";
        EXPECT_FALSE(keeps(QPoint(9, 9))) << "the circle's corner";

        QTest::mouseClick(view->faceWidget(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->face() == PopBarFace::Full; }));
        QTest::mouseClick(view->findChild<PopBarViewButton*>(), Qt::LeftButton); // an action that never ends
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->face() == PopBarFace::Loading; }));
        const QWidget* label = view->findChild<LoadingView*>();
        const QWidget* stop = view->findChild<StopButton*>();
        // The panel fits the row a moment later, and places it anew.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->size() == view->size(); }));
        EXPECT_TRUE(keeps(label->mapTo(panel, label->rect().center())));
        EXPECT_TRUE(keeps(stop->mapTo(panel, QPoint(stop->width() / 2, 2))));
        EXPECT_FALSE(keeps(QPoint(2, panel->height() / 2))) << "the row's room beside the label";
        EXPECT_FALSE(keeps(stop->mapTo(panel, QPoint(1, 1)))) << "the stop button's corner";
        manager.hidePopBar(HideMode::force);
    }
}

// Where the bar, with the room kept above its row for the list, is too tall to go above the pointer, it
// hangs below: its row comes first, 18 points under the pointer, and the list opens under the row and
// inside the screen, also by the right edge, where the list's own test would open it above. Where it
// fits above, the row stays 18 points over the pointer and the list opens above it.
TEST_F(PopBarPanelTest, ABarHangingBelowThePointerShowsItsRowFirstAndItsListUnderIt)
{
    struct Case {
        const char* name;
        QPointF mouse; // desktop coordinates, y upward
        int moreCount;
        bool hangs;
    };
    const Case cases[] = {
        {"the top-right corner", {1420, 860}, 3, true},
        {"by the right edge, too high for the room above", {1300, 740}, 5, true},
        {"by the top edge, away from the right one", {600, 860}, 3, true},
        {"by the right edge, room above", {1380, 400}, 3, false},
        {"the bottom-right corner", {1380, 60}, 3, false},
    };
    const QRect visible = screens.coordinates().toQt(screens.frames.front().visibleFrame).toRect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screens.mouse = c.mouse;
        const QPoint pointer = screens.coordinates().toQt(c.mouse).toPoint();
        PopBarView* view = showBar(c.moreCount);
        auto* face = view->findChild<FullBarFace*>();
        ASSERT_NE(face, nullptr);
        const auto globalArea = [](const QWidget* widget) {
            return QRect(widget->mapToGlobal(QPoint()), widget->size());
        };
        redraw();
        const QRect row = globalArea(face->row());
        if (c.hangs)
            EXPECT_EQ(row.top(), pointer.y() + 18) << "the row under the pointer";
        else
            EXPECT_EQ(row.top() + row.height(), pointer.y() - 18) << "the row over the pointer";

        QTest::mouseClick(face->row()->moreButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return face->picker() && face->picker()->isVisible(); }));
        // The panel fits the open list a moment later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->window()->size() == view->size(); }));
        const QRect list = globalArea(face->picker());
        EXPECT_TRUE(visible.contains(list)) << "the list inside the screen";
        if (c.hangs)
            EXPECT_GE(list.top(), row.top() + row.height()) << "the list under the row";
        else
            EXPECT_LE(list.top() + list.height(), row.top()) << "the list over the row";
        EXPECT_EQ(globalArea(face->row()), row) << "opening the list leaves the row where it was";
        manager.hidePopBar(HideMode::force);
    }
}
