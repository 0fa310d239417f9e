#include "windows/TitledWindow.h"

#include "fakes/FakeScreenInfo.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* name;
    QRectF frame;   // the primary screen, desktop coordinates
    QRectF visible; // its visible part
    QSize viewSize;
    bool scrolls;
};

class TitledWindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(TitledWindowFit, LiesInsideTheVisibleFrameTitleBarIncluded)
{
    const FitCase& c = GetParam();
    FakeScreenInfo screens(c.frame, c.visible);
    auto* view = new QWidget;
    TitledWindow window(QStringLiteral("Title"), view, c.viewSize);
    window.fitOn(screens);
    window.show();
    QCoreApplication::processEvents();

    const QRect visible = screens.coordinates().toQt(c.visible).toRect();
    const QRect outer = window.frameGeometry();
    EXPECT_TRUE(visible.contains(outer)) << ::testing::PrintToString(QRectF(outer)) << " in "
                                         << ::testing::PrintToString(QRectF(visible));
    EXPECT_EQ(view->size(), c.viewSize) << "the view keeps the size it was laid out for";
    auto* area = window.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, c.scrolls);
    if (!c.scrolls) {
        EXPECT_EQ(window.size(), c.viewSize);
        // Centred as far as the desktop's decorations were known before it framed the window.
        EXPECT_LE((outer.center() - visible.center()).manhattanLength(), 25) << "centred on the screen";
    } else {
        EXPECT_EQ(outer.top(), visible.top()) << "the title bar at the top of the screen";
        EXPECT_EQ(window.width(), c.viewSize.width() + area->verticalScrollBar()->width())
            << "widened for the scroll bar, so nothing scrolls sideways";
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TitledWindowFit,
    ::testing::Values(FitCase{"OnboardingOnFullHd", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, {600, 800}, false},
                      FitCase{"OnboardingOn1366By768", {0, 0, 1366, 768}, {0, 0, 1366, 768}, {600, 800}, true},
                      FitCase{"SettingsOn1366By768WithAPanel", {0, 0, 1366, 768}, {0, 0, 1366, 740}, {420, 720}, true},
                      FitCase{"AboutOn1280By720", {0, 0, 1280, 720}, {0, 0, 1280, 720}, {400, 600}, false},
                      FitCase{"SettingsOn1280By720", {0, 0, 1280, 720}, {0, 0, 1280, 720}, {420, 720}, true},
                      // A dock of 100 points along the bottom.
                      FitCase{"OnboardingAboveADock", {0, 0, 1440, 900}, {0, 100, 1440, 800}, {600, 800}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TitledWindow, ClosingTheContentLeavesAnEmptyWindow)
{
    TitledWindow window(QStringLiteral("Title"), new QWidget, {400, 600});
    QPointer<QWidget> view = window.contentView();
    window.setContentView(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(window.contentView(), nullptr);
}

} // namespace
