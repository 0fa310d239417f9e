/*
 * Checks that TitledWindow::fitOn keeps a titled window, title bar included, inside the visible
 * frame of a fake primary screen, across several screens and two kinds of view. A view that fits
 * is shown at its own size and roughly centred. One that does not fit is put at the top of the
 * visible frame and scrolled by exactly one vertical scroll bar. That bar is the view's own, or
 * belongs to a QScrollArea the window adds around a view that cannot shrink.
 */
#include "windows/TitledWindow.h"

#include "fakes/FakeScreenInfo.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// How a view copes with less room than it was laid out for.
enum class View {
    laidOut,       // it cannot be laid out smaller
    scrollsItself, // its content lies in a scroll area of its own
};

// A laid-out view is a bare widget whose minimum size is the whole view size. The other kind can
// shrink, because only the content inside its own scroll area needs the height.
QWidget* makeView(View kind, QSize viewSize)
{
    if (kind == View::laidOut) {
        auto* view = new QWidget;
        view->setMinimumSize(viewSize);
        return view;
    }
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    // No margins, so the scroll area fills the view and adds no width of its own.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(view);
    area->setFrameShape(QFrame::NoFrame);
    // The content follows the area's width and only its height can overflow, so scrolling is
    // vertical only.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setMinimumHeight(viewSize.height());
    area->setWidget(content);
    layout->addWidget(area);
    return view;
}

// Counts shown vertical bars among all descendants: the window's own area and any inside the view.
// Each bool adds 0 or 1.
int shownVerticalScrollBars(const QWidget& window)
{
    int shown = 0;
    for (const QScrollBar* bar : window.findChildren<QScrollBar*>())
        shown += bar->orientation() == Qt::Vertical && bar->isVisible();
    return shown;
}

struct FitCase {
    const char* name;
    QRectF frame;   // the primary screen, desktop coordinates
    QRectF visible; // its visible part
    QSize viewSize;
    View view;
    bool fits;
};

class TitledWindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(TitledWindowFit, LiesInsideTheVisibleFrameTitleBarIncludedAndScrollsOnce)
{
    const FitCase& c = GetParam();
    FakeScreenInfo screens(c.frame, c.visible);
    QWidget* view = makeView(c.view, c.viewSize);
    TitledWindow window(QStringLiteral("Title"), view, c.viewSize);
    window.fitOn(screens);
    window.show();
    // Lets showing and layout settle before the geometry is read.
    QCoreApplication::processEvents();

    // The visible frame is turned into Qt coordinates to compare with frameGeometry, which
    // includes the title bar.
    const QRect visible = screens.coordinates().toQt(c.visible).toRect();
    const QRect outer = window.frameGeometry();
    EXPECT_TRUE(visible.contains(outer)) << ::testing::PrintToString(QRectF(outer)) << " in "
                                         << ::testing::PrintToString(QRectF(visible));
    // Direct children only, so a scroll area inside the view is not mistaken for the window's.
    auto* windowArea = window.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(windowArea != nullptr, !c.fits && c.view == View::laidOut)
        << "only a view that cannot be laid out in the room is scrolled by the window";
    EXPECT_EQ(shownVerticalScrollBars(window), c.fits ? 0 : 1);
    if (c.fits) {
        EXPECT_EQ(window.size(), c.viewSize);
        EXPECT_EQ(view->size(), c.viewSize);
        // Centred as far as the desktop's decorations were known before it framed the window.
        EXPECT_LE((outer.center() - visible.center()).manhattanLength(), 25) << "centred on the screen";
        return;
    }
    EXPECT_EQ(outer.top(), visible.top()) << "the title bar at the top of the screen";
    if (windowArea) {
        // For example, a 600-wide laid-out view with a scroll bar of width w makes the window 600
        // + w wide, and the horizontal range stays 0.
        EXPECT_EQ(window.width(), c.viewSize.width() + windowArea->verticalScrollBar()->width())
            << "widened for the scroll bar, so nothing scrolls sideways";
        EXPECT_EQ(windowArea->horizontalScrollBar()->maximum(), 0);
        EXPECT_GT(windowArea->verticalScrollBar()->maximum(), 0);
    } else {
        EXPECT_EQ(window.width(), c.viewSize.width());
        EXPECT_EQ(view->size(), window.size()) << "the view is laid out in the window";
    }
}

// The title bar counts. The 720-high settings view fits within 740 and the 800-high onboarding
// view within 800, yet both are cases that do not fit. The full HD cases fit because 800 plus a
// title bar stays under 1050.
INSTANTIATE_TEST_SUITE_P(
    Screens, TitledWindowFit,
    ::testing::Values(
        FitCase{"OnboardingOnFullHd", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, {600, 800}, View::scrollsItself, true},
        FitCase{"OnboardingOn1366By768", {0, 0, 1366, 768}, {0, 0, 1366, 768}, {600, 800}, View::scrollsItself, false},
        FitCase{"SettingsOn1366By768WithAPanel",
                {0, 0, 1366, 768},
                {0, 0, 1366, 740},
                {420, 720},
                View::scrollsItself,
                false},
        FitCase{"AboutOn1280By720", {0, 0, 1280, 720}, {0, 0, 1280, 720}, {400, 600}, View::scrollsItself, true},
        FitCase{"SettingsOn1280By720", {0, 0, 1280, 720}, {0, 0, 1280, 720}, {420, 720}, View::scrollsItself, false},
        // A dock of 100 points along the bottom.
        FitCase{"OnboardingAboveADock", {0, 0, 1440, 900}, {0, 100, 1440, 800}, {600, 800}, View::scrollsItself, false},
        FitCase{"LaidOutViewOnFullHd", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, {600, 800}, View::laidOut, true},
        FitCase{"LaidOutViewOn1366By768", {0, 0, 1366, 768}, {0, 0, 1366, 768}, {600, 800}, View::laidOut, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TitledWindow, ClosingTheContentLeavesAnEmptyWindow)
{
    TitledWindow window(QStringLiteral("Title"), new QWidget, {400, 600});
    QPointer<QWidget> view = window.contentView();
    // A null view empties the window at once and posts the old view's deletion, which the flush
    // then runs.
    window.setContentView(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(window.contentView(), nullptr);
}

} // namespace
