// Two monitors of different sizes declared side by side on the test script's server: a bar and an
// answer pop-up opened by the pointer near the boundary lie wholly on the pointer's monitor.
#include "answer/DedicatedWindows.h"
#include "answer/QuietServices.h"
#include "answer/SampleAnswer.h"
#include "platform/qt/QtScreenInfo.h"
#include "platform/x11/X11Compositor.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"

#include "support/ManagedWindows.h"
#include "support/WindowStack.h"

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs xrandr and reports success only on exit status 0; SetUpTestSuite asserts on it, while
// TearDownTestSuite ignores it.
bool xrandr(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xrandr"), arguments) == 0;
}

std::string describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The left monitor is 1280 by 1080 and shows the server's output; the right one, 640 by 800, beside it.
const QRect kLeft(0, 0, 1280, 1080);
// Matches the geometry given to xrandr for "right": it starts at x 1280, where the left monitor
// ends, and is 280 px shorter, so a panel opened near its top must fit within 800 px of height.
const QRect kRight(1280, 0, 640, 800);

class TwoMonitors : public ::testing::Test, public WindowStack<QtScreenInfo, X11Compositor> {
protected:
    static void SetUpTestSuite()
    {
        // xrandr's --setmonitor takes a name, then width/millimetres x height/millimetres + x + y,
        // then outputs; the right monitor is given "none", so it is a monitor with no output of
        // its own.
        ASSERT_TRUE(xrandr({"--setmonitor", "left", "1280/338x1080/286+0+0", "screen"}));
        ASSERT_TRUE(xrandr({"--setmonitor", "right", "640/169x800/212+1280+0", "none"}));
        // Placement follows QGuiApplication::screens(), so no case may run before Qt has taken in
        // both monitors.
        ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::screens().size() == 2; }, 5000))
            << "Qt sees the two monitors";
    }
    static void TearDownTestSuite()
    {
        // Both monitors are deleted so that later suites see the server's single screen again.
        xrandr({"--delmonitor", "left"});
        xrandr({"--delmonitor", "right"});
        EXPECT_TRUE(QTest::qWaitFor([] { return QGuiApplication::screens().size() == 1; }, 5000));
    }
    void SetUp() override { ASSERT_TRUE(windowManagerManagesWindows()); }
    void TearDown() override { closePanelNow(); }

    // Panels are placed by the pointer, so each case waits until Qt reports the new position
    // before it opens anything.
    void pointAt(QPoint pointer)
    {
        QCursor::setPos(pointer);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == pointer; }, 2000));
    }

    QRect shownPanel()
    {
        QWidget* panel = manager.windowCtr()->window();
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 5000));
        // Reading the geometry before this wait could give the panel's size before it has followed
        // its view's last size.
        QTest::qWait(300); // the panel follows its view's last size
        return panel->geometry();
    }

    QuietDedicatedWindows popups{manager, settings, screens, home.path(QString())};
    ScriptedAnswerStreamer& streamer = popups.streamer;
    DedicatedWindows& windows = popups.windows;
};

TEST_F(TwoMonitors, PanelsStayOnThePointersMonitor)
{
    struct Case {
        const char* name;
        QPoint pointer;
        QRect monitor;
    };
    // The boundary lies at x 1280: 1270 is 10 px to its left, and 1290 is 10 px to its right; y 10
    // puts the third case just under the top of the shorter right monitor.
    for (const Case& c :
         {Case{"left of the boundary", {1270, 500}, kLeft}, Case{"right of the boundary", {1290, 500}, kRight},
          Case{"under the top, right of the boundary", {1290, 10}, kRight}}) {
        SCOPED_TRACE(c.name);
        pointAt(c.pointer);
        auto* bar = new QWidget;
        bar->setFixedSize(420, 44);
        manager.showInPanel(bar, WindowType::Transparent, false);
        const QRect barFrame = shownPanel();
        EXPECT_TRUE(c.monitor.contains(barFrame)) << describe(barFrame);

        windows.showPopup(QStringLiteral("Clear writing"), LLMAction(LLMAction::Kind::summarize), false, false);
        const QString answer = sampleMarkdownAnswer(4000);
        // Each pass adds a request, so back() is this pass's pop-up; requests[0] would be the
        // first pass's.
        auto& request = streamer.requests.back();
        for (qsizetype at = 0; at < answer.size(); at += 200) {
            request.send(answer.mid(at, 200));
            QTest::qWait(1);
        }
        request.finish();
        const QRect popupFrame = shownPanel();
        EXPECT_TRUE(c.monitor.contains(popupFrame)) << describe(popupFrame);
        // The pop-up is closed before the next case opens its bar.
        closePanelNow();
    }
}

} // namespace
