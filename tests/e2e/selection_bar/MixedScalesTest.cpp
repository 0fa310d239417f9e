// Two monitors at scales 1 and 2, as a KDE session on X11 sets them (QT_SCREEN_SCALE_FACTORS by
// monitor name, see CMakeLists.txt), side by side in both orders on the test script's server: a drag
// in xterm on either monitor shows the bar on that monitor by the pointer, the pointer's moves near
// it leave it shown, its overflow list opens there, and so does the answer pop-up, which dragged by its
// header onto the other monitor and back keeps its size in its own points, the grip under the pointer
// and its shape at each one's scale. A drag over the text of the Qt target program, which answers the
// accessibility bus in its own pixels, shows the bar on either monitor too. Positions are checked in
// the X server's pixels, as the server has the windows. A screenshot of each is kept.
#include "answer/QuietServices.h"
#include "e2e/selection_bar/SelectionBarFixture.h"
#include "platform/DevicePixels.h"
#include "popbar/BarRow.h"
#include "popbar/FullBarFace.h"
#include "widgets/BarIconTile.h"

#include <QGuiApplication>
#include <QMap>
#include <QScreen>

#include <functional>
#include <optional>

namespace {

struct Monitor {
    const char* name; // the name QT_SCREEN_SCALE_FACTORS gives a scale
    QRect device;
    qreal ratio;
};

struct Arrangement {
    const char* name;
    Monitor left; // the primary one
    Monitor right;
};

const Arrangement kArrangements[] = {
    {"plain left, dense right", {"plain", {0, 0, 1920, 1080}, 1}, {"dense", {1920, 0, 2560, 1440}, 2}},
    {"dense left, plain right", {"dense", {0, 0, 2560, 1440}, 2}, {"plain", {2560, 0, 1920, 1080}, 1}},
};

std::string describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

bool xrandr(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xrandr"), arguments) == 0;
}

QString monitorArgument(const Monitor& monitor)
{
    // A monitor 96 pixels to the inch at scale 1, twice as dense at 2.
    const QRect& d = monitor.device;
    return QStringLiteral("%1/%2x%3/%4+%5+%6")
        .arg(d.width())
        .arg(qRound(d.width() * 25.4 / 96 / monitor.ratio))
        .arg(d.height())
        .arg(qRound(d.height() * 25.4 / 96 / monitor.ratio))
        .arg(d.x())
        .arg(d.y());
}

// Where the X server has `widget`'s window, as xwininfo tells it.
QRect deviceRect(const QWidget* widget)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(widget->winId())});
    info.waitForFinished();
    QMap<QString, int> values;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        values[line.section(u':', 0, 0).trimmed()] = line.section(u':', 1).trimmed().toInt();
    return QRect(values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"]);
}

// Where `widget` lies in the X server's pixels, from Qt's own answer.
QRect deviceRectOf(const QWidget* widget)
{
    const QPoint topLeft = devicePosition(widget->mapToGlobal(QPointF(0, 0)));
    return {topLeft,
            devicePosition(widget->mapToGlobal(QPointF(widget->size().width(), widget->size().height())))
                - QPoint(1, 1)};
}

// Two monitors side by side, set on the test script's server for each case.
class TwoMonitorsTest : public SelectionBarTest {
protected:
    static void SetUpTestSuite()
    {
        SelectionBarTest::SetUpTestSuite();
        // The server's first monitor shows its whole screen until monitors are set: Qt then has one.
        ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::screens().size() == 1; }, 5000));
    }

    static void TearDownTestSuite()
    {
        removeMonitors();
        SelectionBarTest::TearDownTestSuite();
    }

    static void removeMonitors()
    {
        xrandr({"--delmonitor", "plain"});
        xrandr({"--delmonitor", "dense"});
        EXPECT_TRUE(QTest::qWaitFor([] { return QGuiApplication::screens().size() == 1; }, 5000));
    }

    // Qt's screens are the monitors, at their scales, each with its corner where the server has it.
    static void arrange(const Arrangement& arrangement)
    {
        removeMonitors();
        ASSERT_TRUE(xrandr({"--setmonitor", arrangement.left.name, monitorArgument(arrangement.left), "screen"}));
        ASSERT_TRUE(xrandr({"--setmonitor", arrangement.right.name, monitorArgument(arrangement.right), "none"}));
        const auto matches = [&] {
            const auto scales = screenScales();
            return scales.size() == 2 && scales[0].device == arrangement.left.device
                && scales[0].ratio == arrangement.left.ratio && scales[1].device == arrangement.right.device
                && scales[1].ratio == arrangement.right.ratio;
        };
        ASSERT_TRUE(QTest::qWaitFor(matches, 5000)) << "Qt sees the two monitors at their scales";
        ASSERT_EQ(QGuiApplication::primaryScreen()->name(), arrangement.left.name);
    }

    static QWidget* panel() { return services->windowManager.windowCtr()->window(); }

    // Waits for the shown panel to follow its view's last size.
    static QRect settledPanel()
    {
        QRect last;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QRect now = panel()->isVisible() ? deviceRect(panel()) : QRect();
                const bool settled = now.isValid() && now == last;
                last = now;
                QTest::qWait(150);
                return settled;
            },
            5000));
        return last;
    }

    // Moves the pointer and waits for the monitor to have seen it there.
    static void moveTo(QPoint device)
    {
        xdotool({"mousemove", QString::number(device.x()), QString::number(device.y())});
        ASSERT_TRUE(QTest::qWaitFor([&] { return road->input.lastPointerPosition() == qtPosition(device); }, 5000));
        QTest::qWait(100); // what the move leads to is done
    }

    // Drags the shown panel by the pixel `grip` of its window to the centre of `monitor`, a step at a
    // time, each step seen before the next as a hand's would be, and waits for it to settle there.
    static QRect dragPanel(QPoint grip, const Monitor& monitor)
    {
        const QPoint from = deviceRect(panel()).topLeft() + grip;
        const QPoint to = monitor.device.center();
        xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
        constexpr int steps = 24;
        for (int step = 1; step <= steps; ++step) {
            const QPoint at = from + (to - from) * step / steps;
            xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
            QTest::qWait(20);
        }
        xdotool({"mouseup", "1"});
        (void)QTest::qWaitFor([&] { return monitor.device.contains(deviceRect(panel())); }, 5000);
        return settledPanel();
    }

    // The panel is wholly on `monitor`.
    static void expectOn(const Monitor& monitor, const QRect& shown, const char* what)
    {
        EXPECT_TRUE(monitor.device.contains(shown))
            << what << " at " << describe(shown) << " on " << monitor.name << " at " << describe(monitor.device);
    }

    // The bar is centred above the pointer at `end` on `monitor`, its lower edge 18 points over it: at
    // scale 2, 36 pixels.
    static QRect expectBarAbove(QPoint end, const Monitor& monitor)
    {
        const qreal ratio = monitor.ratio;
        const QRect bar = settledPanel();
        expectOn(monitor, bar, "the bar");
        EXPECT_LE(std::abs(bar.center().x() - end.x()), ratio) << describe(bar) << " pointer at " << end.x();
        EXPECT_NEAR(bar.bottom() + 1, end.y() - 18 * ratio, ratio) << describe(bar) << " pointer at " << end.y();
        return bar;
    }
};

// With a compositing manager (picom) the panels are translucent and take input only within their
// shape; without one they are cut to it.
class MixedScalesTest : public TwoMonitorsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        TwoMonitorsTest::SetUp();
        if (GetParam()) {
            m_picom.start(QStringLiteral("picom"),
                          {QStringLiteral("--backend"), QStringLiteral("xrender"), QStringLiteral("--config"),
                           QStringLiteral("/dev/null")});
            ASSERT_TRUE(m_picom.waitForStarted()) << "picom is installed";
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return road->compositor.offersTranslucency() == GetParam(); }, 10000));
    }

    void TearDown() override
    {
        TwoMonitorsTest::TearDown();
        if (m_picom.state() != QProcess::NotRunning) {
            m_picom.terminate();
            m_picom.waitForFinished();
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return !road->compositor.offersTranslucency(); }, 10000));
    }

    // The X server has the panel's shape as Qt has it, counted at `ratio`: the shape it is cut to, or
    // with a compositor the one that takes input.
    static void expectShapeAt(qreal ratio, const char* what)
    {
        const QWindow* handle = panel()->windowHandle();
        const QRect qt = (GetParam() ? handle->property(inputShapeProperty).value<QRegion>() : handle->mask())
                             .boundingRect();
        const QRect device = shapeExtents(panel()->winId(), GetParam() ? WindowShape::input : WindowShape::bounding);
        EXPECT_EQ(describe(device), describe(QRect(qt.topLeft() * ratio, qt.size() * ratio))) << what;
    }

    void showsEverythingOn(const Monitor& monitor, const Monitor& other, const std::string& shot);

    QuietDedicatedWindows popups{services->windowManager, *settings, road->screens, QDir::tempPath()};

private:
    QProcess m_picom;
};

void MixedScalesTest::showsEverythingOn(const Monitor& monitor, const Monitor& other, const std::string& shot)
{
    const qreal ratio = monitor.ratio;
    XtermProgram xterm(QStringLiteral("The quick brown fox jumps over the lazy dog"));
    xterm.moveTo(monitor.device.topLeft() + QPoint(200, monitor.device.height() * 2 / 3));
    xterm.activate();
    const QPoint end = xterm.cell(19);
    dragSelect(xterm.cell(4), end);
    finishCaptures();
    ASSERT_TRUE(waitForBar());
    ASSERT_EQ(barText(), QStringLiteral("quick brown fox"));

    const QRect bar = expectBarAbove(end, monitor);
    expectShapeAt(ratio, "the bar");
    screenshot(QString::fromStdString(shot + "-bar"));

    // Moves within 100 points of the bar are no reason to hide it; one well away is.
    moveTo(QPoint(bar.center().x(), bar.bottom() + qRound(20 * ratio)));
    ASSERT_TRUE(shownBar()) << "a move just under the bar";
    moveTo(QPoint(bar.right() + qRound(60 * ratio), bar.center().y()));
    ASSERT_TRUE(shownBar()) << "a move just beside the bar";

    // The overflow list, opened by a click on its button, stays on the monitor with the bar's row. The
    // button is at the bar's right end: the click reaches it only where the panel's shape is counted
    // at this monitor's scale.
    auto* face = shownBar()->findChild<FullBarFace*>();
    ASSERT_NE(face, nullptr);
    const QRect row = deviceRectOf(face->row());
    const QPoint more = deviceRectOf(face->row()->moreButton()).center();
    xdotool({"mousemove", QString::number(more.x()), QString::number(more.y()), "click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return face->picker() && face->picker()->isVisible(); }, 5000));
    const QRect withList = settledPanel();
    expectOn(monitor, withList, "the bar with its list");
    expectOn(monitor, deviceRectOf(face->picker()), "the list");
    EXPECT_EQ(describe(deviceRectOf(face->row())), describe(row)) << "the bar row stays where it was";
    screenshot(QString::fromStdString(shot + "-list"));

    moveTo(monitor.device.bottomRight() - QPoint(10, 10));
    EXPECT_TRUE(QTest::qWaitFor([] { return !services->windowManager.windowCtr(); }, 5000))
        << "a move well away hides the bar";

    // The answer pop-up by the pointer, on its monitor: a short answer fits above it.
    moveTo(end);
    popups.windows.showPopup(QStringLiteral("Clear writing"), LLMAction(LLMAction::Kind::summarize), false, false);
    const auto& request = popups.streamer.requests.back();
    request.send(QStringLiteral("The passage argues that **clear writing** comes from clear thinking."));
    request.finish();
    const QRect popup = settledPanel();
    expectOn(monitor, popup, "the pop-up");
    EXPECT_TRUE(popup.left() <= end.x() && end.x() <= popup.right()) << describe(popup) << " pointer at " << end.x();
    EXPECT_NEAR(popup.bottom() + 1, end.y() - 18 * ratio, ratio) << describe(popup) << " pointer at " << end.y();
    screenshot(QString::fromStdString(shot + "-popup"));

    // Dragged by its header onto the other monitor and back, twice, gripped left of its centre on the
    // way there and right of it on the way back, near its edges and then nearer its centre: on each
    // monitor it keeps its size in its own points, lies wholly on the monitor with the grip under the
    // pointer, and is cut to its shape at that monitor's scale.
    const QSize points = popup.size() / ratio;
    const Monitor* from = &monitor;
    for (const auto& [onto, across] :
         {std::pair{&other, 0.05}, std::pair{&monitor, 0.95}, std::pair{&other, 0.3}, std::pair{&monitor, 0.7}}) {
        SCOPED_TRACE(std::string("onto ") + onto->name + (across < 0.5 ? ", gripped left" : ", gripped right"));
        const QPoint grip(qRound(points.width() * across), 10); // in the header, above the first answer
        const QRect dragged = dragPanel(grip * from->ratio, *onto);
        EXPECT_EQ(dragged.size(), points * onto->ratio) << describe(dragged) << ": its size in its own points";
        const QPoint gripOff = onto->device.center() - dragged.topLeft() - grip * onto->ratio;
        EXPECT_TRUE(std::abs(gripOff.x()) <= onto->ratio && std::abs(gripOff.y()) <= onto->ratio)
            << describe(dragged) << ": the grip under the pointer, off by " << gripOff.x() << "," << gripOff.y();
        expectOn(*onto, dragged, "the dragged pop-up");
        EXPECT_EQ(panel()->size(), points) << "Qt has the pop-up's own size";
        expectShapeAt(onto->ratio, "the dragged pop-up");
        screenshot(QString::fromStdString(shot + "-dragged-" + onto->name));
        from = onto;
    }
    services->windowManager.closePanel();
}

TEST_P(MixedScalesTest, TheBarItsListAndThePopupOpenOnThePointersMonitorByThePointer)
{
    for (const Arrangement& arrangement : kArrangements) {
        SCOPED_TRACE(arrangement.name);
        arrange(arrangement);
        for (const auto& [monitor, other] :
             {std::pair{&arrangement.left, &arrangement.right}, std::pair{&arrangement.right, &arrangement.left}}) {
            SCOPED_TRACE(monitor->name);
            const std::string shot = QStringLiteral("scales-%1-%2-%3")
                                         .arg(GetParam() ? "picom" : "opaque", arrangement.left.name, monitor->name)
                                         .toStdString();
            showsEverythingOn(*monitor, *other, shot);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Compositing, MixedScalesTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithPicom" : "WithoutCompositor"; });

// The Qt target program counts each monitor in pixels of that monitor's scale, from the monitor's
// corner, and answers the accessibility bus so.
class QtProgramAtTwoScalesTest : public TwoMonitorsTest {
protected:
    // Whether the look under the pointer finds text there; asked again while the bus is too slow to tell.
    static std::optional<bool> textUnderPointer()
    {
        std::optional<bool> text;
        (void)QTest::qWaitFor(
            [&] {
                text = services->accessibility.isTextElementUnderMouse();
                return text.has_value();
            },
            5000);
        return text;
    }

    // The target's position `qt` in the server's pixels, once the target counts the monitor it was
    // moved to: it has then put the position inside its window.
    static QPoint settledPosition(TargetProgram& target, const std::function<QPoint()>& qt)
    {
        QPoint device;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                device = devicePosition(qt());
                return target.screenArea().contains(device);
            },
            5000));
        return device;
    }
};

// A drag over the target's text on either monitor, in both orders, shows the bar by the pointer, also
// after a move from a monitor of the other scale; one that begins beside the text is refused.
TEST_F(QtProgramAtTwoScalesTest, ADragOverTextShowsTheBarOnEitherMonitorAndOneBesideItIsRefused)
{
    const QString words = QStringLiteral("quick brown fox");
    for (const Arrangement& arrangement : kArrangements) {
        SCOPED_TRACE(arrangement.name);
        arrange(arrangement);
        TargetProgram target;
        int moves = 0;
        for (const Monitor* monitor : {&arrangement.left, &arrangement.right, &arrangement.left}) {
            SCOPED_TRACE(monitor->name);
            target.moveTo(monitor->device.topLeft() + QPoint(200 + 40 * moves++, 300));
            // Without a selection: a press inside one would drag its text away.
            target.setText(QStringLiteral("The quick brown fox jumps over the lazy dog"));
            target.focus(QStringLiteral("editor"));
            const QPoint start = settledPosition(target, [&] { return target.point(4); });
            const QPoint end = devicePosition(target.point(19));
            moveTo(start);
            EXPECT_EQ(textUnderPointer(), true) << "the editor's text is under the pointer";

            dragSelect(start, end);
            ASSERT_EQ(target.selectedText(), words);
            finishCaptures();
            ASSERT_TRUE(waitForBar());
            EXPECT_EQ(barText(), words);
            expectBarAbove(end, *monitor);
            screenshot(QStringLiteral("scales-qt-%1-%2-%3").arg(arrangement.left.name, monitor->name).arg(moves));
            services->windowManager.closePanel();

            // In the window's margin beside the editor, which keeps the words selected.
            const QPoint margin(target.screenArea().left() + 3, start.y());
            moveTo(margin);
            EXPECT_EQ(textUnderPointer(), false) << "no text beside the editor";
            QTest::qWait(500); // no double click
            dragSelect(margin, margin + QPoint(0, 40));
            finishCaptures();
            EXPECT_FALSE(QTest::qWaitFor([] { return shownBar() != nullptr; }, 1500)) << barText().toStdString();
            EXPECT_EQ(target.selectedText(), words);
            services->windowManager.closePanel();
        }
    }
}

} // namespace
