// Floating panels on a real X server with a window manager: a panel that must not take the focus
// leaves it with the program that has it; one that may take it does.
#include "platform/WindowFrame.h"
#include "platform/qt/QtScreenInfo.h"
#include "platform/x11/X11Compositor.h"
#include "support/WindowStack.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

// Xlib's macros clash with GoogleTest and Qt: include it last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* display()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

std::vector<unsigned long> rootWindowProperty(const char* name, Window window = 0)
{
    Display* dpy = display();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(dpy, window ? window : DefaultRootWindow(dpy), XInternAtom(dpy, name, False), 0, 64, False,
                           AnyPropertyType, &type, &format, &count, &remaining, &data)
            == 0
        && data) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + (format == 32 ? count : 0));
        XFree(data);
    }
    return values;
}

Window activeWindow()
{
    const std::vector<unsigned long> values = rootWindowProperty("_NET_ACTIVE_WINDOW");
    return values.empty() ? 0 : values.front();
}

QString windowClass(Window window)
{
    XClassHint hint{};
    if (!window || !XGetClassHint(display(), window, &hint))
        return {};
    const QString name = QString::fromLocal8Bit(hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

bool isViewable(Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display(), window, &attributes) && attributes.map_state == IsViewable;
}

class PanelFocus : public ::testing::Test, public WindowStack<QtScreenInfo, X11Compositor> {
protected:
    void SetUp() override
    {
        ASSERT_NE(display(), nullptr) << "runs on the test script's X server";
        xterm.start(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("60x10+40+40")});
        ASSERT_TRUE(xterm.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([] { return windowClass(activeWindow()) == QStringLiteral("XTerm"); }, 10000))
            << "xterm should hold the focus before the panel comes";
        focusHolder = activeWindow();
    }

    void TearDown() override
    {
        manager.closePanel();
        xterm.kill();
        xterm.waitForFinished();
    }

    QWidget* view()
    {
        auto* view = new QWidget;
        view->setFixedSize(300, 40);
        return view;
    }

    // A bar (a panel that takes no focus) shown by the pointer at (700, 500), once it is on screen.
    HostingWindow* showBar()
    {
        QCursor::setPos(700, 500);
        manager.showInPanel(view(), WindowType::Transparent, false);
        HostingWindow* panel = manager.windowCtr()->window();
        const Window window = panel->winId();
        return QTest::qWaitFor([&] { return isViewable(window); }, 5000) ? panel : nullptr;
    }

    QProcess xterm;
    Window focusHolder = 0;
};

TEST_F(PanelFocus, BarLeavesTheFocusWhereItWas)
{
    HostingWindow* panel = showBar();
    ASSERT_NE(panel, nullptr);
    const Window panelWindow = panel->winId();

    // Whatever the window manager does on a map, it has had its chance once the focus would have moved.
    EXPECT_FALSE(QTest::qWaitFor([&] { return activeWindow() != focusHolder; }, 1000));
    EXPECT_EQ(activeWindow(), focusHolder);
    EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);

    const QRect frame = windowFrame(*panel->windowHandle());
    EXPECT_EQ(frame.left(), 700 - 150) << "centred on the pointer";
    EXPECT_EQ(frame.top() + frame.height(), 500 - 18) << "lower edge 18 points above the pointer";

    const std::vector<unsigned long> state = rootWindowProperty("_NET_WM_STATE", panelWindow);
    EXPECT_NE(std::find(state.begin(), state.end(), XInternAtom(display(), "_NET_WM_STATE_ABOVE", False)), state.end())
        << "floats above normal windows";
}

// Framing a window, a window manager first puts it in a frame of one pixel square and sets the
// frame's extents later; Qt's guess at the decorations made in between must not shrink the bar's
// frame, by which clicks and the pointer's way out are judged.
TEST_F(PanelFocus, ABarsFrameIsItsOwnWhileTheWindowManagerFramesIt)
{
    HostingWindow* panel = showBar();
    ASSERT_NE(panel, nullptr);
    const Window panelWindow = panel->winId();
    const QRectF shown = manager.windowCtr()->frame();

    Display* dpy = display();
    const Window newFrame = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), panel->x(), panel->y(), 1, 1, 0, 0, 0);
    XDeleteProperty(dpy, panelWindow, XInternAtom(dpy, "_NET_FRAME_EXTENTS", False));
    XReparentWindow(dpy, panelWindow, newFrame, 0, 0);
    XMapWindow(dpy, newFrame);
    XSync(dpy, False);
    QTest::qWait(200);
    panel->resize(panel->width() + 10, panel->height());
    QTest::qWait(200);

    const QRectF frame = manager.windowCtr()->frame();
    EXPECT_EQ(frame.width(), shown.width() + 10);
    EXPECT_EQ(frame.height(), shown.height());
    XReparentWindow(dpy, panelWindow, DefaultRootWindow(dpy), panel->x(), panel->y());
    XDestroyWindow(dpy, newFrame);
    XSync(dpy, False);
}

TEST_F(PanelFocus, KeyPanelTakesTheFocus)
{
    QCursor::setPos(700, 500);
    manager.showInPanel(view(), WindowType::Closable, true);
    const Window panelWindow = manager.windowCtr()->window()->winId();
    EXPECT_TRUE(QTest::qWaitFor([&] { return activeWindow() == panelWindow; }, 5000));
}

TEST_F(PanelFocus, WithoutACompositorPanelsAreOpaque)
{
    EXPECT_FALSE(compositor.offersTranslucency()) << "the test server runs no compositing manager";
    manager.showInPanel(view(), WindowType::Transparent, false);
    EXPECT_FALSE(manager.windowCtr()->window()->testAttribute(Qt::WA_TranslucentBackground));
}

// A compositing manager that starts or ends while the program runs: the next bar follows it.
TEST_F(PanelFocus, TranslucencyFollowsTheCompositingManager)
{
    Display* desktop = XOpenDisplay(nullptr);
    ASSERT_NE(desktop, nullptr);
    const Window owner = XCreateSimpleWindow(desktop, DefaultRootWindow(desktop), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(desktop, XInternAtom(desktop, "_NET_WM_CM_S0", False), owner, CurrentTime);
    XSync(desktop, False);
    EXPECT_TRUE(QTest::qWaitFor([&] { return compositor.offersTranslucency(); }, 5000));
    manager.showInPanel(view(), WindowType::Transparent, false);
    EXPECT_TRUE(manager.windowCtr()->window()->testAttribute(Qt::WA_TranslucentBackground));

    XCloseDisplay(desktop); // its windows and selections go with it
    EXPECT_TRUE(QTest::qWaitFor([&] { return !compositor.offersTranslucency(); }, 5000));
    manager.showInPanel(view(), WindowType::Transparent, false);
    EXPECT_FALSE(manager.windowCtr()->window()->testAttribute(Qt::WA_TranslucentBackground));
}

} // namespace
