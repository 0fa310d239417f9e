// The applications the Excluded Apps picker offers on a real desktop: what owns a managed normal
// window shown on the taskbar, by the identity the selection capture computes.
#include "base/BuildInfo.h"
#include "events/EventManager.h"
#include "fakes/FakeAnalyticsClient.h"
#include "fakes/FakeNotificationCenter.h"
#include "fakes/FakeWebPageWindows.h"
#include "platform/x11/AtSpiClient.h"
#include "platform/x11/DesktopAppRegistry.h"
#include "platform/x11/X11AppIdentity.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11RunningApplications.h"
#include "settings/ApplicationActionListView.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"
#include "x11/target/X11TestPrograms.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/x11/XlibSupport.h"

#include <X11/Xutil.h>

namespace {

// The root's `_NET_CLIENT_LIST`, or empty when it is missing or not 32-bit. The bytes are read as
// `Window` items, so the count is the byte size over `sizeof(Window)`.
QList<Window> clientList(X11Connection& x)
{
    const std::optional<PropertyValue> value = readProperty(x.display(), x.root(), x.atom("_NET_CLIENT_LIST"));
    if (!value || value->bits != 32)
        return {};
    const auto* windows = reinterpret_cast<const Window*>(value->data.constData());
    return QList<Window>(windows, windows + value->data.size() / qsizetype(sizeof(Window)));
}

// A top-level window of a pretend program, made over the test's own connection without a process
// id, so that it does not count as one of ours.
class PretendWindow {
public:
    // These are filled by position in the tests, so the field order must stay as it is.
    struct Options {
        QByteArray windowClass;
        bool overrideRedirect = false;
        QByteArray windowType;     // none when empty
        QByteArray state;          // none when empty
        QList<unsigned long> icon; // _NET_WM_ICON items; none when empty
    };

    PretendWindow(X11Connection& x, const Options& options)
        : m_x(x)
    {
        Display* display = x.display();
        XSetWindowAttributes attributes{};
        attributes.override_redirect = options.overrideRedirect ? True : False;
        // Placed at 700,300 and 240x120; the attribute mask carries only override-redirect.
        m_window = XCreateWindow(display, x.root(), 700, 300, 240, 120, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect, &attributes);
        // The instance is the lowercased class, so "Plain" gives "plain" and "Plain"; the tests
        // expect the class, as given, to be the id.
        QByteArray instance = options.windowClass.toLower();
        QByteArray windowClass = options.windowClass;
        XClassHint hint{instance.data(), windowClass.data()};
        XSetClassHint(display, m_window, &hint);
        if (!options.windowType.isEmpty())
            setAtom("_NET_WM_WINDOW_TYPE", options.windowType);
        if (!options.state.isEmpty())
            setAtom("_NET_WM_STATE", options.state);
        if (!options.icon.isEmpty()) {
            // Given as `unsigned long` items in format 32, the form Xlib takes 32-bit data in, so
            // the count is the number of items.
            XChangeProperty(display, m_window, x.atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(options.icon.constData()), int(options.icon.size()));
        }
        XMapWindow(display, m_window);
        XSync(display, False);
        // An override-redirect window is never managed, so only its being viewable is waited for;
        // any other window must reach the window manager's client list.
        if (options.overrideRedirect) {
            EXPECT_TRUE(QTest::qWaitFor([&] {
                XWindowAttributes now{};
                return XGetWindowAttributes(display, m_window, &now) && now.map_state == IsViewable;
            }));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return clientList(x).contains(m_window); }))
                << "the window manager manages " << options.windowClass.constData();
        }
    }

    // Synced so the window is gone from the server before the connection is used again.
    ~PretendWindow()
    {
        XDestroyWindow(m_x.display(), m_window);
        XSync(m_x.display(), False);
    }

private:
    // Sets `property` to the single atom named by `value`, so only one window type or one state
    // can be given.
    void setAtom(const char* property, const QByteArray& value)
    {
        const Atom atom = m_x.atom(value);
        XChangeProperty(m_x.display(), m_window, m_x.atom(property), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atom), 1);
    }

    // Only a reference: the connection must outlive the window, as it does where the tests declare
    // it first.
    X11Connection& m_x;
    Window m_window = 0;
};

// The real picker, over the real desktop.
class RunningApplicationsTest : public ::testing::Test {
protected:
    // A fresh page each call. Each entry is "text=data", and the leading "Select an app" entry has
    // empty data.
    QStringList pickerEntries()
    {
        ApplicationActionListView page(settings, events, running, registry);
        QStringList entries;
        for (int i = 0; i < page.picker()->count(); ++i)
            entries.append(page.picker()->itemText(i) + u'=' + page.picker()->itemData(i).toString());
        return entries;
    }

    // Returns a pointer into `applications`, valid only while that list lives.
    const RunningApplication* offered(const QList<RunningApplication>& applications, const QString& id)
    {
        for (const RunningApplication& application : applications) {
            if (application.id == id)
                return &application;
        }
        return nullptr;
    }

    // Members are built in this order: the settings need `home`, `events` the three fakes, and
    // `running` the registry, so moving them breaks construction.
    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    FakeAnalyticsClient analytics;
    FakeNotificationCenter notifications;
    FakeWebPageWindows webPages;
    EventManager events{analytics, notifications, webPages};
    DesktopAppRegistry registry;
    X11RunningApplications running{registry};
};

TEST_F(RunningApplicationsTest, ThePickerOffersExactlyTheTaskbarApplicationsByTheCaptureIdentity)
{
    // Two real programs that should be offered, and two pretend windows that should not: one asks
    // to skip the taskbar and one is override-redirect.
    XtermProgram xterm(QStringLiteral("offered"));
    TargetProgram target;
    X11Connection x;
    PretendWindow skipsTaskbar(x, {"Skipper", false, {}, "_NET_WM_STATE_SKIP_TASKBAR", {}});
    PretendWindow overrideRedirect(x, {"Popup", true, {}, {}, {}});

    // Code-point order: upper case before lower case.
    EXPECT_EQ(pickerEntries(),
              QStringList({"Select an app=", "XTerm=debian-xterm", "quillmoth_x11_target=quillmoth_x11_target"}));

    // What the picker offers for xterm is what a capture in xterm compares.
    xterm.activate();
    // The id the capture reads for the focused window must be the data the picker stores for it.
    // The target is then focused to check the second id the same way.
    AtSpiClient atSpi;
    X11AppIdentity identity(atSpi);
    const FrontmostApplication focused = identity.frontmostApplication();
    ASSERT_EQ(focused.window, xterm.window());
    EXPECT_EQ(focused.applicationId, QStringLiteral("debian-xterm"));
    target.activate();
    EXPECT_EQ(identity.frontmostApplication().applicationId, QStringLiteral("quillmoth_x11_target"));

    // Every offered application, the real programs included, must draw at 24 pixels.
    const QList<RunningApplication> applications = running.runningApplications();
    for (const RunningApplication& application : applications) {
        SCOPED_TRACE(application.id.toStdString());
        EXPECT_FALSE(application.icon.pixmap(24).isNull());
    }
    ASSERT_NE(offered(applications, QStringLiteral("debian-xterm")), nullptr);
    EXPECT_EQ(offered(applications, QStringLiteral("debian-xterm"))->icon.name(), QStringLiteral("mini.xterm"))
        << "the icon of its desktop file";

    // The page with real icons, to be looked at: xterm and an application found nowhere.
    settings.setValue(PlainSettings::ExcludedApps, QJsonArray{QStringLiteral("com.example.Uninstalled")});
    // Resized and saved to `SETTINGS_ARTEFACTS` to be looked at.
    ApplicationActionListView page(settings, events, running, registry);
    page.model().addSelectedApp(QStringLiteral("debian-xterm"));
    page.model().addSelectedApp(QStringLiteral("quillmoth_x11_target"));
    page.resize(420, 672);
    const QString folder = QStringLiteral(SETTINGS_ARTEFACTS);
    QDir().mkpath(folder);
    EXPECT_TRUE(page.grab().save(folder + QStringLiteral("/excluded-apps-running.png")));
}

TEST_F(RunningApplicationsTest, OtherProgramsNormalWindowsCountButNotDialogsNorOurOwn)
{
    // A 16x16 header followed by 256 opaque red pixels.
    QList<unsigned long> redIcon{16, 16};
    redIcon.append(QList<unsigned long>(16 * 16, 0xFFFF0000));
    X11Connection x;
    PretendWindow plain(x, {"Plain", false, "_NET_WM_WINDOW_TYPE_NORMAL", {}, redIcon});
    // A window with no type counts like a normal one; dialog and utility windows are left out.
    PretendWindow untyped(x, {"Untyped", false, {}, {}, {}});
    PretendWindow dialog(x, {"Dialog", false, "_NET_WM_WINDOW_TYPE_DIALOG", {}, {}});
    PretendWindow utility(x, {"Utility", false, "_NET_WM_WINDOW_TYPE_UTILITY", {}, {}});
    // A window of this process, managed like the others, which must not be offered.
    QWidget own;
    own.setWindowTitle(QStringLiteral("Our own window"));
    own.resize(200, 100);
    own.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientList(x).contains(own.winId()); }));

    const QList<RunningApplication> applications = running.runningApplications();
    QStringList ids;
    for (const RunningApplication& application : applications)
        ids.append(application.id);
    // The two are expected in the order they were mapped, with the class as both id and name.
    EXPECT_EQ(ids, QStringList({"Plain", "Untyped"})) << "in the order they were mapped";
    EXPECT_EQ(applications.value(0).localizedName, QStringLiteral("Plain"));
    EXPECT_EQ(applications.value(0).icon.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red)) << "its window icon";
    // "Untyped" has no window icon, yet an icon must still be drawn for it.
    EXPECT_FALSE(applications.value(1).icon.pixmap(16).isNull()) << "a drawn stand-in";
    EXPECT_FALSE(ids.contains(BuildInfo::applicationId()));
}

} // namespace
