// Floating panels take clicks only where they draw, with a real compositing manager (picom) drawing
// them translucent and without one: beside the bar's row, in its corners' cut-outs and in the room
// kept above it for the overflow list, and in the clear margin around the answer pop-up's glass, a
// click reaches the window below, xev, which reports each.
#include "answer/QuietServices.h"
#include "answer/SampleAnswer.h"
#include "platform/qt/QtScreenInfo.h"
#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11InputShape.h"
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
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/x11/XlibSupport.h"
#include <X11/extensions/shape.h>

namespace {

void xdotool(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

void clickAt(QPoint point)
{
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

std::string describe(QPoint p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()).toStdString();
}

// The input shape of a window, as rectangles; none when it has no shape of its own.
std::vector<QRect> inputShapeOf(Display* display, ::Window window)
{
    int count = 0;
    int ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(display, window, ShapeInput, &count, &ordering);
    std::vector<QRect> shape;
    for (int i = 0; i < count; ++i)
        shape.emplace_back(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    if (rectangles)
        XFree(rectangles);
    return shape;
}

// Whether the frame the window manager put `panel` in takes input only within the panel's shape. The
// manager copies a client's input shape to its frame when it hears of it, which a loaded manager does
// late: till then the frame takes the clicks beside the panel. Waits for that.
bool frameTakesItsShape(const QWidget& panel)
{
    Display* display = qtDisplay();
    const ::Window client = panel.winId();
    return QTest::qWaitFor(
        [&] {
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display, client, &root, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            if (parent == root)
                return true;
            XWindowAttributes placed;
            if (!XGetWindowAttributes(display, client, &placed))
                return false;
            std::vector<QRect> shape = inputShapeOf(display, client);
            for (QRect& rectangle : shape)
                rectangle.translate(placed.x, placed.y);
            return inputShapeOf(display, parent) == shape;
        },
        5000);
}

QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// xev over most of the screen, below every panel: the button presses it reports, by root position.
class ClickRecorder {
public:
    ClickRecorder()
    {
        m_process.start(QStringLiteral("xev"),
                        {QStringLiteral("-geometry"), QStringLiteral("1900x1040+0+0"), QStringLiteral("-event"),
                         QStringLiteral("button")});
    }
    ~ClickRecorder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Whether its window is on screen.
    bool started()
    {
        if (!m_process.waitForStarted())
            return false;
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), QStringLiteral("^Event Tester$")});
        const bool found = search.waitForFinished(10000) && search.exitCode() == 0;
        search.kill();
        return found;
    }

    // Whether a press at `point` arrived since the last call.
    bool pressedAt(QPoint point)
    {
        const bool arrived = QTest::qWaitFor([&] { return read(), m_presses.contains(point); }, 2000);
        m_presses.clear();
        return arrived;
    }
    // How many presses arrived since the last call of pressedAt.
    int pressCount()
    {
        QTest::qWait(300);
        read();
        return static_cast<int>(m_presses.size());
    }

private:
    void read()
    {
        m_output += m_process.readAllStandardOutput();
        static const QRegularExpression press(
            QStringLiteral(R"(ButtonPress event,[^\n]*\n[^\n]*root:\((-?\d+),(-?\d+)\))"));
        for (;;) {
            const QRegularExpressionMatch match = press.match(QString::fromLatin1(m_output));
            if (!match.hasMatch())
                return;
            m_presses.append(QPoint(match.captured(1).toInt(), match.captured(2).toInt()));
            m_output.remove(0, match.capturedEnd());
        }
    }

    QProcess m_process;
    QByteArray m_output;
    QList<QPoint> m_presses;
};

struct Desktop {
    const char* name;
    bool compositor;
};

class PanelInputShape : public ::testing::TestWithParam<Desktop>,
                        public WindowStack<QtScreenInfo, X11Compositor, WindowManager, X11InputShape>,
                        protected BarRecorder {
protected:
    void SetUp() override
    {
        if (GetParam().compositor) {
            m_picom.start(QStringLiteral("picom"),
                          {QStringLiteral("--backend"), QStringLiteral("xrender"), QStringLiteral("--config"),
                           QStringLiteral("/dev/null")});
            ASSERT_TRUE(m_picom.waitForStarted()) << "picom is installed";
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return compositor.offersTranslucency() == GetParam().compositor; }, 10000))
            << "the compositing manager owns _NET_WM_CM_S0 exactly while it runs";
        ASSERT_TRUE(below.started());
        QTest::qWait(500); // xev mapped and drawn
    }

    void TearDown() override
    {
        closePanelNow();
        if (m_picom.state() != QProcess::NotRunning) {
            m_picom.terminate();
            m_picom.waitForFinished();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !compositor.offersTranslucency(); }, 10000));
    }

    // The bar of five actions and three in its list, by a pointer near the bottom of the screen: the
    // list opens above the row, and its room stays kept while it is closed.
    PopBarView* showBar()
    {
        const QPoint pointer(700, 1000);
        QCursor::setPos(pointer);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == pointer; }, 2000));
        PopBarServices s = services();
        s.canShowDropdownBelow = [this](int count) { return canShowDropdownBelow(screens, count); };
        QList<PerformAction> actions;
        for (int i = 0; i < 5; ++i)
            actions.append(action(QStringLiteral("bar%1").arg(i)));
        QList<PerformAction> more;
        for (int i = 0; i < 3; ++i)
            more.append(action(QStringLiteral("more%1").arg(i)));
        SelectedTextContext ctx;
        ctx.Text = QStringLiteral("two words");
        auto* view = new PopBarView(actions, more, ctx, nullptr, false, s, scheduler);
        manager.showInPanel(view, WindowType::Transparent, false);
        QWidget* panel = manager.windowCtr()->window();
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 5000));
        QTest::qWait(500); // mapped, and drawn by the compositor
        return view;
    }

    // The whole screen, kept with the test's build artefacts.
    void screenshot(const QString& name) const
    {
        const QString path = QDir(QStringLiteral(PANELS_ARTEFACTS)).filePath(name);
        QDir().mkpath(QStringLiteral(PANELS_ARTEFACTS));
        QFile::remove(path);
        EXPECT_EQ(
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}), 0);
    }

    // Clicks at each point and lists those that did not reach xev.
    std::vector<std::string> missedBelow(const std::vector<QPoint>& points)
    {
        std::vector<std::string> missed;
        EXPECT_TRUE(frameTakesItsShape(*manager.windowCtr()->window())) << "the window manager's frame takes the shape";
        for (const QPoint& point : points) {
            clickAt(point);
            if (!below.pressedAt(point))
                missed.push_back(describe(point));
        }
        return missed;
    }

    ManualScheduler scheduler;
    ClickRecorder below;
    QuietDedicatedWindows popups{manager, settings, screens, home.path(QString())};

private:
    QProcess m_picom;
};

TEST_P(PanelInputShape, ClicksBesideTheBarReachTheWindowBelow)
{
    PopBarView* view = showBar();
    ASSERT_FALSE(view->model().canShowDropdownBelow());
    auto* face = view->findChild<FullBarFace*>();
    ASSERT_NE(face, nullptr);
    const QRect panel = manager.windowCtr()->window()->geometry();
    const QRect row = onScreen(face->row());
    ASSERT_GT(row.top() - panel.top(), 100) << "room is kept above the row";
    screenshot(QStringLiteral("bar-") + QString::fromLatin1(GetParam().name) + QStringLiteral(".png"));

    const int middle = row.center().y();
    const std::vector<QPoint> beside{
        {row.left() - 2, middle},
        {row.right() + 2, middle},
        {row.center().x(), row.top() - 2},
        row.topLeft() + QPoint(1, 1), // the corners' cut-outs
        row.topRight() + QPoint(-1, 1),
        row.bottomLeft() + QPoint(1, -1),
        row.bottomRight() + QPoint(-1, -1),
        {panel.left() + 10, panel.top() + 10}, // the room kept for the list
        {panel.center().x(), panel.top() + 60},
        {panel.right() - 10, row.top() - 20},
    };
    EXPECT_EQ(missedBelow(beside), std::vector<std::string>{});
    EXPECT_EQ(manager.windowCtr()->window()->geometry(), panel) << "the bar is still there";
    EXPECT_EQ(log, std::vector<std::string>{}) << "nothing of the bar took a click";

    // The bar's own controls still take clicks: the more button opens the list, a row of it runs.
    clickAt(onScreen(face->row()->moreButton()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return face->picker() && face->picker()->isVisible(); }, 5000));
    QTest::qWait(300);
    const QRect list = onScreen(face->picker());
    screenshot(QStringLiteral("bar-list-") + QString::fromLatin1(GetParam().name) + QStringLiteral(".png"));
    const std::vector<QPoint> besideTheList{
        {list.left() - 2, list.center().y()},
        {list.center().x(), list.top() - 2},
        list.topLeft() + QPoint(1, 1),
    };
    EXPECT_EQ(missedBelow(besideTheList), std::vector<std::string>{});
    clickAt(list.topLeft() + QPoint(60, 15));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.empty(); }, 5000));
    EXPECT_EQ(log, (std::vector<std::string>{"complete more0 on two words, loading off"}));
    EXPECT_EQ(below.pressCount(), 0) << "the bar's clicks stay the bar's";
}

// The answer pop-up grows upward as its answer streams in: what it draws, and so takes clicks, follows.
TEST_P(PanelInputShape, ClicksBesideTheAnswerPopUpsGlassReachTheWindowBelow)
{
    if (!GetParam().compositor)
        GTEST_SKIP() << "without a compositor the panel fills the margin around the glass with its own surface";
    QCursor::setPos(760, 980);
    popups.windows.showPopup(QStringLiteral("Clear writing"), LLMAction(LLMAction::Kind::summarize), false, false);
    QWidget* panel = manager.windowCtr()->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 5000));
    QTest::qWait(500);
    const auto besideTheGlass = [&] {
        const QRect glass = panel->geometry().adjusted(5, 5, -5, -5); // inside the pop-up's clear margin
        return std::vector<QPoint>{
            {glass.left() - 2, glass.center().y()}, {glass.right() + 2, glass.center().y()},
            {glass.center().x(), glass.top() - 2},  {glass.center().x(), glass.bottom() + 2},
            glass.bottomRight() - QPoint(1, 1), // the corner's cut-out
        };
    };
    screenshot(QStringLiteral("popup-waiting-Compositor.png"));
    EXPECT_EQ(missedBelow(besideTheGlass()), std::vector<std::string>{}) << "the pop-up at " << describe(panel->pos());

    const QRect waiting = panel->geometry();
    for (const QString& piece : sampleMarkdownAnswer(3000).split(u'\n'))
        popups.streamer.requests[0].send(piece + u'\n');
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->height() > waiting.height() + 200; }, 5000));
    QTest::qWait(500);
    screenshot(QStringLiteral("popup-Compositor.png"));
    EXPECT_EQ(missedBelow(besideTheGlass()), std::vector<std::string>{});
    clickAt(panel->geometry().center());
    EXPECT_EQ(below.pressCount(), 0) << "the glass takes its clicks";
}

INSTANTIATE_TEST_SUITE_P(Desktops, PanelInputShape,
                         ::testing::Values(Desktop{"Compositor", true}, Desktop{"NoCompositor", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
