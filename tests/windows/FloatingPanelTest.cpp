/*
 * Checks how a FloatingPanel follows its hosted view's size, stops at the top of the visible frame
 * and moves under a background drag. Also checks how HostingWindow disposes of a replaced view.
 * Frames are in desktop coordinates with y growing upward, so a frame's top() is its lower edge.
 */
#include "windows/FloatingPanel.h"
#include "windows/WindowsFixture.h"

#include <QPointer>
#include <QTest>

namespace {

TEST_F(WindowsFixture, PanelGrowsUpwardWhenItsViewGrows)
{
    const auto bar = showBarAt(400, 300);
    QWidget* view = bar->window()->contentView();
    view->setFixedSize(320, 200);
    // The resize reaches the frame through events, hence the waiting comparison.
    QTRY_COMPARE(bar->frame().size(), QSizeF(320, 200));
    EXPECT_EQ(bar->frame().topLeft(), QPointF(400, 300)) << "the lower-left corner stays where it was placed";

    view->setFixedSize(320, 60);
    QTRY_COMPARE(bar->frame().size(), QSizeF(320, 60));
    EXPECT_EQ(bar->frame().topLeft(), QPointF(400, 300));
}

TEST_F(WindowsFixture, GrowingStopsAtTheTopOfTheScreen)
{
    const auto bar = showBarAt(400, 800);
    auto* window = bar->window();
    window->contentView()->setFixedSize(320, 600);
    QTRY_COMPARE(window->height(), 600);
    // 875 is the fake screen's visible top. A 600-high panel whose lower edge stayed at 800 would
    // reach 1400, so its lower edge moves down to 275 instead.
    EXPECT_EQ(bar->frame().top() + 600, 875) << "its top edge at the top of the visible frame it was placed on";
}

TEST_F(WindowsFixture, DraggingTheBackgroundMovesThePanel)
{
    screens.mouse = {500, 300};
    manager.showInPanel(viewOfSize(300, 40), WindowType::Closable, true);
    QWidget* panel = manager.windowCtr()->window();
    const QPoint start = panel->pos();
    // The hosted view does not take the press, so it reaches the panel's background.
    QWidget* view = panel->findChild<QWidget*>();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 25), view->mapToGlobal(QPointF(40, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(40, 25));
    // A press at (10, 10) and a move to (40, 25) drag the panel by the difference, (30, 15).
    EXPECT_EQ(panel->pos(), start + QPoint(30, 15));
}

TEST(HostingWindow, ReplacedViewIsHiddenAtOnceAndDeletedLater)
{
    HostingWindow window;
    auto* first = new QWidget;
    window.setContentView(first);
    window.show();
    QPointer<QWidget> firstGuard(first);
    window.setContentView(new QWidget);
    EXPECT_FALSE(first->isVisible());
    // The replaced view is only hidden at once. Its deletion is posted and happens at the flush
    // below.
    EXPECT_FALSE(firstGuard.isNull()) << "its own action may still be running";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstGuard.isNull());
}

} // namespace
