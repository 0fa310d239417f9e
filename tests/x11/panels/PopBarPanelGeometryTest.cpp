// The bar in a real floating panel on the test script's X server: opening its overflow list leaves
// the bar row where it was, the list hanging below it or standing over it.
#include "platform/qt/QtScreenInfo.h"
#include "platform/x11/X11Compositor.h"
#include "popbar/BarRecorder.h"
#include "popbar/BarRow.h"
#include "popbar/FullBarFace.h"
#include "popbar/ManualScheduler.h"
#include "popbar/PopBarView.h"
#include "support/WindowStack.h"
#include "widgets/BarGeometry.h"
#include "widgets/BarIconTile.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"

#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One case of the list test: `pointer` is where the cursor goes before the bar opens, and
// `listBelow` is what the bar's model is expected to answer about room under the row. The near-top
// case at y 20 still expects the list below, and the near-bottom case at y 1060 expects it above.
struct Placement {
    const char* name;
    QPoint pointer;
    bool listBelow;
};

// Each case opens one real bar panel; `BarRecorder` provides `services()` and `action()`, which
// build the bar's services and its actions.
class PopBarPanelGeometry : public ::testing::TestWithParam<Placement>,
                            public WindowStack<QtScreenInfo, X11Compositor>,
                            protected BarRecorder {
protected:
    // The panel is closed after every case so the next one opens its own.
    void TearDown() override { closePanelNow(); }

    // The row holds one action and the overflow list three, so the more button is there to open.
    // `canShowDropdownBelow` is answered from the real screens, so the pointer's position decides
    // where the list goes. The panel is not waited for here, so each caller waits until it is
    // visible.
    PopBarView* showBar()
    {
        PopBarServices s = services();
        s.canShowDropdownBelow = [this](int count) { return canShowDropdownBelow(screens, count); };
        QList<PerformAction> more;
        for (int i = 0; i < 3; ++i)
            more.append(action(QStringLiteral("more%1").arg(i)));
        SelectedTextContext ctx;
        ctx.Text = QStringLiteral("two words");
        auto* view = new PopBarView({action(QStringLiteral("copy"))}, more, ctx, nullptr, false, s, scheduler);
        manager.showInPanel(view, WindowType::Transparent, false);
        return view;
    }

    // Rectangles as "x,y wxh", so a failed comparison prints both sides readably; the row check
    // compares these strings for that reason.
    static std::string describe(const QRect& r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }

    static QRect onScreen(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

    ManualScheduler scheduler;
};

// The row's screen rectangle is taken before the list opens and compared after, once the panel has
// been resized.
TEST_P(PopBarPanelGeometry, OpeningTheListLeavesTheBarRowInPlace)
{
    const Placement& placement = GetParam();
    QCursor::setPos(placement.pointer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == placement.pointer; }, 2000));
    PopBarView* view = showBar();
    ASSERT_EQ(view->model().canShowDropdownBelow(), placement.listBelow);
    QWidget* panel = manager.windowCtr()->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 5000));
    QTest::qWait(200);
    auto* face = view->findChild<FullBarFace*>();
    const QRect row = onScreen(face->row());
    const QRect screen = panel->screen()->availableGeometry();
    ASSERT_TRUE(screen.contains(row)) << describe(row);

    // Sent straight to the button widget, not through the X server, so no window manager or
    // stacking is involved in the click.
    QTest::mouseClick(face->row()->moreButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return face->picker() && face->picker()->isVisible(); }, 2000));
    QTest::qWait(300); // what the window manager does with the new size
    EXPECT_EQ(describe(onScreen(face->row())), describe(row)) << "the bar row stays where it was";
    const QRect list = onScreen(face->picker());
    EXPECT_TRUE(screen.contains(list)) << describe(list);
    if (placement.listBelow) {
        // Below, the list starts at least `listOffsetBelow` under the row's top and reaches
        // further down than the row.
        EXPECT_GE(list.top(), row.top() + BarMetrics::listOffsetBelow) << "the list hangs under the row";
        EXPECT_GT(list.bottom(), row.bottom());
    } else {
        // Above, the list's lowest pixel row is no lower than the row's first one.
        EXPECT_LE(list.bottom(), row.top()) << "the list stands over the row";
    }
}

// With the pointer at y 24, the text line it rests on is taken as a full-width band from y 6 to y
// 41, and neither the panel nor its row may cross it.
TEST_F(PopBarPanelGeometry, BarUnderTheTopOfTheScreenLeavesThePointersRowFree)
{
    const QPoint pointer(700, 24);
    QCursor::setPos(pointer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == pointer; }, 2000));
    PopBarView* view = showBar();
    QWidget* panel = manager.windowCtr()->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 5000));
    QTest::qWait(200);
    // The line of text the pointer ends on reaches at most 18 pixels above or below it.
    const QRect row(0, pointer.y() - 18, panel->screen()->geometry().width(), 36);
    const QRect placed = panel->geometry();
    EXPECT_FALSE(placed.intersects(row)) << describe(placed);
    // Since the band holds the pointer, the panel must open below it, not above.
    EXPECT_GT(placed.top(), pointer.y()) << "the bar hangs below the pointer";
    EXPECT_TRUE(panel->screen()->availableGeometry().contains(placed)) << describe(placed);
    EXPECT_FALSE(onScreen(view->findChild<FullBarFace*>()->row()).intersects(row));
}

// The case names become the test name suffixes.
INSTANTIATE_TEST_SUITE_P(Placements, PopBarPanelGeometry,
                         ::testing::Values(Placement{"Middle", {700, 500}, true},
                                           Placement{"NearTheTop", {700, 20}, true},
                                           Placement{"NearTheBottom", {700, 1060}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
