// The windows that open on a screen, on the test script's server and on servers of laptop sizes
// (1366 by 768, 1280 by 720, and 2560 by 1440 at scale 2, see CMakeLists.txt): each lies wholly inside
// the visible frame of the screen, title bar included, and the answer pop-up's buttons stay on it; a
// titled window shows each page whole where the screen has room, else one dark scroll bar at most, each
// page from its top, and keeps its buttons on screen.
// A screenshot of each is kept with the test's build artefacts and in the temporary folder, named
// after the screen's size.
#include "answer/DedicatedWindows.h"
#include "answer/QuietServices.h"
#include "answer/SampleAnswer.h"
#include "app/AppDelegate.h"
#include "app/ApplicationIcon.h"
#include "app/DarkAppearance.h"
#include "app/QuillmothAIApp.h"
#include "app/QuillmothAIServices.h"
#include "onboarding/OnboardingContainerView.h"
#include "onboarding/OnboardingWelcomeView.h"
#include "onboarding/OnboardingWizardView.h"
#include "onboarding/PageStage.h"
#include "onboarding/SymbolBox.h"
#include "platform/qt/QtScreenInfo.h"
#include "platform/x11/X11Compositor.h"
#include "settings/CustomTabStyle.h"
#include "settings/ModernTabView.h"
#include "settings/SettingsView.h"
#include "shared/ExcludedApps.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"

#include "fakes/FakePlatform.h"
#include "support/ManagedWindows.h"
#include "support/WindowStack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFontInfo>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QRect visibleFrame()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

std::string describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

void expectOnScreen(const QRect& rect, const QString& what)
{
    EXPECT_TRUE(visibleFrame().contains(rect))
        << what.toStdString() << " at " << describe(rect) << " leaves the visible frame " << describe(visibleFrame());
}

QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Whether the window manager has put `window` on screen.
bool viewable(const QWidget* window)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
    info.waitForFinished();
    return info.readAllStandardOutput().contains("IsViewable");
}

// The whole screen, as "quillmoth-fit-<name>-<width>x<height>.png", in the server's pixels.
void screenshot(const QWidget* window, const QString& name)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewable(window); }, 10000));
    QTest::qWait(300); // the last frame reaches the screen
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen->size() * screen->devicePixelRatio();
    const QString file = QStringLiteral("quillmoth-fit-%1-%2x%3.png").arg(name).arg(size.width()).arg(size.height());
    const QString path = QDir::temp().filePath(file);
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}),
              0);
    QFile::remove(file);
    QFile::copy(path, file);
}

struct Pointer {
    const char* name;
    // Where the pointer rests, as fractions of the screen's width and height.
    qreal x;
    qreal y;
};

class PopupFit : public ::testing::TestWithParam<Pointer>, public WindowStack<QtScreenInfo, X11Compositor> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManagerManagesWindows());
        applyDarkAppearance();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        pointer = QPoint(screen.x() + int(screen.width() * GetParam().x),
                         screen.y() + int(screen.height() * GetParam().y));
        QCursor::setPos(pointer);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == pointer; }, 5000));
    }
    void TearDown() override { closePanelNow(); }

    PopupView* popup() const { return qobject_cast<PopupView*>(manager.windowCtr()->window()->contentView()); }

    QPoint pointer;
    QuietDedicatedWindows popups{manager, settings, screens, home.path(QString())};
    ScriptedAnswerStreamer& streamer = popups.streamer;
    DedicatedWindows& windows = popups.windows;
};

TEST_P(PopupFit, LongAnswerKeepsThePopupAndItsButtonsOnScreen)
{
    windows.showPopup(QStringLiteral("Clear writing"), LLMAction(LLMAction::Kind::summarize), false, false);
    QWidget* panel = manager.windowCtr()->window();
    const QString answer = sampleMarkdownAnswer(6000);
    for (qsizetype at = 0; at < answer.size(); at += 200) {
        streamer.requests[0].send(answer.mid(at, 200));
        QTest::qWait(1);
    }
    streamer.requests[0].finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup()->drawsMore(); }, 10000));
    QTest::qWait(300); // the panel follows its view's last size

    expectOnScreen(panel->geometry(), QStringLiteral("the pop-up"));
    const QList<QAbstractButton*> buttons = popup()->toolbar()->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 5);
    for (const QAbstractButton* button : buttons) {
        expectOnScreen(onScreen(button),
                       button->toolTip().isEmpty() ? QStringLiteral("a toolbar button") : button->toolTip());
        EXPECT_TRUE(panel->geometry().contains(onScreen(button))) << describe(onScreen(button));
    }
    EXPECT_GT(popup()->messageArea()->verticalScrollBar()->maximum(), 0) << "the answer scrolls";
    screenshot(panel, QStringLiteral("popup-") + QString::fromLatin1(GetParam().name));
}

// Where the X server has the window, its decorations aside, in the program's logical pixels.
QRect serverGeometry(const QWidget* window)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
    info.waitForFinished();
    int values[4] = {};
    const char* keys[4] = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
    for (const QByteArray& line : info.readAllStandardOutput().split('\n')) {
        for (int i = 0; i < 4; ++i) {
            if (line.trimmed().startsWith(keys[i]))
                values[i] = line.mid(line.indexOf(':') + 1).trimmed().toInt();
        }
    }
    const qreal scale = window->devicePixelRatioF();
    return QRectF(values[0] / scale, values[1] / scale, values[2] / scale, values[3] / scale).toRect();
}

TEST_P(PopupFit, OpensWhereTheRulePutsIt)
{
    windows.showPopup(QStringLiteral("Clear writing"), LLMAction(LLMAction::Kind::summarize), false, false);
    QWidget* panel = manager.windowCtr()->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewable(panel); }, 10000));
    QTest::qWait(300);
    const QRect placed = serverGeometry(panel);
    EXPECT_EQ(describe(placed), describe(panel->geometry())) << "the server and the program agree";
    EXPECT_NEAR(placed.center().x(), pointer.x(), 1) << "centred on the pointer";
    const bool above = placed.bottom() + 1 == pointer.y() - 18;
    const bool below = placed.top() == pointer.y() + 18;
    EXPECT_TRUE(above || below) << describe(placed);
}

INSTANTIATE_TEST_SUITE_P(Pointers, PopupFit,
                         ::testing::Values(Pointer{"middle", 0.5, 0.5}, Pointer{"top", 0.5, 0.03},
                                           Pointer{"bottom", 0.5, 0.95}),
                         [](const auto& info) { return std::string(info.param.name); });

// The vertical scroll bars `window` shows.
QList<QScrollBar*> shownVerticalScrollBars(const QWidget* window)
{
    QList<QScrollBar*> shown;
    for (QScrollBar* bar : window->findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Vertical && bar->isVisible())
            shown.append(bar);
    }
    return shown;
}

// As a user does to reach what lies below: every scroll bar shown, moved to its end.
void scrollToTheEnd(const QWidget* window)
{
    for (QScrollBar* bar : shownVerticalScrollBars(window))
        bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
}

// Where the screen has room a window shows all it holds: a scroll area hides part of its page only
// where the window, taller by that part, would leave the visible frame. The scroll areas of `lists`
// hold lists, which scroll however tall the screen.
void expectWholeWhereTheScreenHasRoom(const QWidget* window, const QList<QScrollArea*>& lists)
{
    const int room = visibleFrame().height() - window->frameGeometry().height();
    for (const QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || lists.contains(area))
            continue;
        const int hidden = area->verticalScrollBar()->maximum();
        EXPECT_TRUE(hidden == 0 || hidden > room)
            << hidden << " px of the page scroll in a window the screen has " << room << " px more room for";
    }
}

// A scroll bar drawn in the dark page's style: no part of it as light as the platform's bevels and
// arrows, which would stand out of the page.
void expectDrawnDark(QScrollBar* bar)
{
    const QImage image = bar->grab().toImage();
    int lightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            lightest = std::max(lightest, qGray(image.pixel(x, y)));
    }
    EXPECT_LE(lightest, 112) << "a light scroll bar on a dark page";
}

QRect inWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The windows are looked at in the type a default Debian desktop sets them in: fontconfig's sans-serif.
TEST(ScreenFonts, AreTheDesktopsSansSerif)
{
    QProcess match;
    match.start(QStringLiteral("fc-match"), {QStringLiteral("--format=%{family[0]}"), QStringLiteral("sans-serif")});
    ASSERT_TRUE(match.waitForFinished());
    const QString family = QString::fromUtf8(match.readAllStandardOutput());
    ASSERT_FALSE(family.isEmpty());
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), family);
}

// The application's services over fakes, on a fake screen that matches the real one.
class TitledWindowFit : public ::testing::Test {
protected:
    TitledWindowFit()
    {
        applyDarkAppearance();
        // As the program does: the welcome page and About show it.
        setApplicationIcon();
        const QtScreenInfo real;
        platform.screens.frames = real.screens();
        platform.screens.primaryInQt = QGuiApplication::primaryScreen()->geometry();
        platform.screens.mouse = real.mouseLocation();
    }
    ~TitledWindowFit() override
    {
        services.windowManager.closePanel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Waits for the window manager to frame `window`, then checks the frame.
    void expectFramedOnScreen(QWidget* window, const QString& name)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry() != window->geometry(); }, 10000))
            << "the window manager framed the window";
        expectOnScreen(window->frameGeometry(), name);
        EXPECT_LT(window->frameGeometry().top(), window->geometry().top()) << "the title bar is above the view";
    }

    // What the window shows now, just come on screen: its whole page where the screen has room, else one
    // dark scroll bar at most, at its top, and whatever a scroll area cannot show scrolls. A screenshot is
    // kept.
    void expectScrollsOnceFromTheTop(QWidget* window, const QString& name, const QList<QScrollArea*>& lists = {})
    {
        SCOPED_TRACE(name.toStdString());
        QCoreApplication::processEvents();
        expectWholeWhereTheScreenHasRoom(window, lists);
        const QList<QScrollBar*> bars = shownVerticalScrollBars(window);
        EXPECT_LE(bars.size(), 1) << "scroll bars side by side";
        for (QScrollBar* bar : bars) {
            EXPECT_EQ(bar->value(), bar->minimum()) << "starts at its top";
            expectDrawnDark(bar);
        }
        for (const QScrollArea* area : window->findChildren<QScrollArea*>()) {
            if (area->isVisible() && area->widget() && area->widget()->height() > area->viewport()->height()) {
                EXPECT_TRUE(area->verticalScrollBar()->isVisible()) << "what the window cannot show scrolls";
            }
        }
        screenshot(window, name);
    }

    void expectInWindowAndOnScreen(const QWidget* widget, const QString& what)
    {
        EXPECT_TRUE(widget->window()->rect().contains(inWindow(widget)))
            << what.toStdString() << " at " << describe(inWindow(widget)) << " is cut by its window";
        expectOnScreen(onScreen(widget), what);
    }

    QWidget* settingsWindow(QuillmothAIApp& app)
    {
        app.showSettings();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->windowTitle() == QStringLiteral("QuillmothAI Settings"))
                return top;
        }
        return nullptr;
    }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    FakePlatform platform;
    QuillmothAIServices services{platform.services(), settings};
};

// Welcome, then every step of the wizard, each reached from the bottom of the page before it.
TEST_F(TitledWindowFit, Onboarding)
{
    services.windowManager.showOnboardingWindow();
    QWidget* window = services.windowManager.windowCtr()->window();
    expectFramedOnScreen(window, QStringLiteral("onboarding"));
    auto* container = qobject_cast<OnboardingContainerView*>(
        services.windowManager.windowCtr()->window()->contentView());
    ASSERT_NE(container, nullptr);
    expectScrollsOnceFromTheTop(window, QStringLiteral("onboarding"));

    scrollToTheEnd(window);
    QTest::mouseClick(container->welcomeView()->getStartedButton(), Qt::LeftButton);
    for (int step = 0; step < OnboardingWizardModel::totalSteps; ++step) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !container->stage()->isSliding(); }, 5000));
        OnboardingWizardView* wizard = container->wizardView();
        ASSERT_NE(wizard, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->findChild<PageStage*>()->isSliding(); }, 5000));
        ASSERT_EQ(wizard->model().currentStep(), step);
        expectScrollsOnceFromTheTop(window, QStringLiteral("onboarding-step%1").arg(step + 1));

        // The step's symbol tops the page: it is whole in the window.
        const QString symbol = OnboardingWizardModel::step(step).symbol;
        const SymbolBox* top = nullptr;
        for (const SymbolBox* box : wizard->stepPage(step)->findChildren<SymbolBox*>()) {
            if (box->name() == symbol && (!top || inWindow(box).top() < inWindow(top).top()))
                top = box;
        }
        ASSERT_NE(top, nullptr);
        expectInWindowAndOnScreen(top, QStringLiteral("the step's symbol"));
        QAbstractButton* onward = step + 1 < OnboardingWizardModel::totalSteps ? wizard->nextButton()
                                                                               : wizard->finishButton();
        expectInWindowAndOnScreen(onward, onward->text());

        scrollToTheEnd(window);
        if (onward == wizard->nextButton())
            QTest::mouseClick(onward, Qt::LeftButton);
    }
}

TEST_F(TitledWindowFit, About)
{
    services.dedicatedWindows.showAboutWindow();
    QWidget* window = services.windowManager.windowCtr()->window();
    expectFramedOnScreen(window, QStringLiteral("about"));
    expectScrollsOnceFromTheTop(window, QStringLiteral("about"));
}

// Every tab, its strip on screen below the page; the excluded applications more than any screen shows.
TEST_F(TitledWindowFit, Settings)
{
    QStringList excluded;
    for (int index = 0; index < 40; ++index)
        excluded.append(QStringLiteral("org.example.App%1").arg(index));
    ExcludedApps::write(settings, excluded);
    QuillmothAIApp app(std::make_unique<AppDelegate>(settings, services.windowManager, platform.analytics,
                                                     services.accessibility, services.selectionGestureMonitor),
                       services.windowManager, [this] { return services.makeSettingsView(); });
    QWidget* window = settingsWindow(app);
    ASSERT_NE(window, nullptr);
    expectFramedOnScreen(window, QStringLiteral("settings"));
    auto* view = window->findChild<SettingsView*>();
    ASSERT_NE(view, nullptr);
    ModernTabView* tabs = view->tabView();
    const QString names[] = {QStringLiteral("settings"), QStringLiteral("settings-actions"),
                             QStringLiteral("settings-excluded")};
    for (int tab = 0; tab < tabs->count(); ++tab) {
        expectInWindowAndOnScreen(tabs->strip(), QStringLiteral("the tab strip"));
        if (tab > 0) {
            QTest::mouseClick(tabs->tabButton(tab), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !tabs->leavingPage(); }, 5000));
        }
        // The Actions and Excluded Apps pages are lists.
        expectScrollsOnceFromTheTop(window, names[tab],
                                    tab > 0 ? tabs->page()->findChildren<QScrollArea*>() : QList<QScrollArea*>());
        EXPECT_TRUE(inWindow(tabs->page()).bottom() < inWindow(tabs->strip()).top()) << "the page lies above the strip";
    }
    window->close();
}

} // namespace
