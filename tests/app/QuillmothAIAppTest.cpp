// The application: its delegate and windows, its status image, and the icon start-up gives it (the
// welcome page and About show it; look at the screenshots in the temporary folder).
#include "app/QuillmothAIApp.h"
#include "app/AppDelegate.h"
#include "app/ApplicationIcon.h"
#include "app/QuillmothAIServices.h"
#include "app/StatusImage.h"
#include "fakes/FakePlatform.h"
#include "fakes/FakeUrlOpener.h"
#include "onboarding/OnboardingWelcomeView.h"
#include "settings/AboutSettingsView.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"
#include "support/WindowStack.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Builds one settings store in a temporary home, a fake platform and the services graph on them;
// the members are declared in the order they depend on each other, and manager refers into
// services.
class Application : public ::testing::Test {
protected:
    // Each call makes a fresh delegate over the fixture's settings and window manager and the
    // services' accessibility and gesture monitor.
    std::unique_ptr<AppDelegate> makeDelegate()
    {
        return std::make_unique<AppDelegate>(settings, manager, platform.analytics, services.accessibility,
                                             services.selectionGestureMonitor);
    }

    // The fixed size is the one the settings window is expected to take on.
    static QWidget* viewOfSize(int width, int height)
    {
        auto* view = new QWidget;
        view->setFixedSize(width, height);
        return view;
    }
    // Lets deferred deletions run, so a closed window's QPointer reads null afterwards.
    static void flushDeletes() { WindowStack<>::flushDeletes(); }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    FakePlatform platform;
    QuillmothAIServices services{platform.services(), settings};
    WindowManager& manager = services.windowManager;
};

TEST_F(Application, WindowManagerGetsTheDelegateEvenWithoutATray)
{
    QuillmothAIApp app(makeDelegate(), manager, [] { return new QWidget; });
    EXPECT_EQ(app.statusItem(), nullptr) << "the offscreen platform has no tray";
    // The end of onboarding reaches the delegate, which starts the selection services.
    manager.finishOnboarding();
    // Events are processed before the hot key count is checked, so that work queued by finishing
    // onboarding has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(platform.hotKeys.aliveCount(), 1);
}

TEST_F(Application, SettingsWindowIsBuiltWhenNoneIsOpenAndDeletedOnClose)
{
    QList<QPointer<QWidget>> built;
    // The factory runs once for each window it builds, and the QPointer list keeps each view so
    // that its deletion can be seen.
    QuillmothAIApp app(makeDelegate(), manager, [&built] {
        built.append(viewOfSize(420, 720));
        return built.last().data();
    });

    app.showSettings();
    app.showSettings();
    ASSERT_EQ(built.size(), 1) << "a second Settings shows the open window";
    QWidget* window = built.first()->window();
    // The view is placed in a window of its own, which takes on the view's fixed size.
    EXPECT_NE(window, built.first());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(420, 720));

    window->close();
    flushDeletes();
    EXPECT_TRUE(built.first().isNull()) << "a closed window keeps nothing alive";

    app.showSettings();
    ASSERT_EQ(built.size(), 2);
    EXPECT_TRUE(built.last()->isVisible());
    built.last()->window()->close();
    flushDeletes();
}

// Each image is 18 by 18 device-independent points whatever the ratio, and its pixel size scales
// with the ratio, so ratio 2 gives 36 by 36 pixels. This holds for the real asset and for a
// missing one alike.
TEST(StatusImage, EighteenPointsFromTheAssetOrTheFallback)
{
    for (const QString& asset : {QStringLiteral(":/StatusBarIcon.svg"), QStringLiteral(":/missing.svg")}) {
        for (qreal ratio : {1.0, 2.0}) {
            const QImage image = statusImage(asset, ratio);
            EXPECT_EQ(image.deviceIndependentSize(), QSizeF(18, 18)) << asset.toStdString();
            EXPECT_EQ(image.size(), QSize(18, 18) * ratio);
        }
    }
    // A missing asset gives a fallback image that differs from the asset's own image.
    EXPECT_NE(statusImage(QStringLiteral(":/StatusBarIcon.svg"), 1), statusImage(QStringLiteral(":/missing.svg"), 1));
}

// The icon's dark face fills its square around a light quill: both show where the icon is drawn.
void expectTheIconIn(QWidget* iconView, const QString& screenshot)
{
    ASSERT_NE(iconView, nullptr);
    const QImage image = iconView->grab().toImage();
    image.save(screenshot);
    // Samples the face one eighth in from the left at mid-height, which is (15, 60) for a 120 by
    // 120 grab; that pixel must be opaque and dark.
    const QColor face = image.pixelColor(image.width() / 8, image.height() / 2);
    EXPECT_EQ(face.alpha(), 255);
    EXPECT_LT(face.lightness(), 80) << face.name().toStdString();
    int light = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            light += image.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    }
    // More than a twentieth of the pixels must be light, which means over 720 of the 14,400 pixels
    // in a 120 by 120 grab.
    EXPECT_GT(light, image.width() * image.height() / 20) << "the quill";
}

TEST(ApplicationIcon, TheWelcomePageAndAboutShowIt)
{
    setApplicationIcon();
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    // Asking for 1024 by 1024 returns 256 by 256, the largest size the icon holds.
    EXPECT_EQ(icon.actualSize(QSize(1024, 1024)), QSize(256, 256)) << "sharp at the largest size shown";
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16))) << "and at the window manager's smallest";

    OnboardingWelcomeView welcome([] {});
    welcome.resize(600, 800);
    welcome.show();
    ASSERT_NE(welcome.iconView(), nullptr);
    // The welcome page shows the icon at 120 by 120 and About shows it at 80 by 80; both grabs are
    // checked and saved to the temporary folder.
    EXPECT_EQ(welcome.iconView()->size(), QSize(120, 120));
    expectTheIconIn(welcome.iconView(), QDir::temp().filePath(QStringLiteral("quillmoth-welcome-icon.png")));
    welcome.grab().save(QDir::temp().filePath(QStringLiteral("quillmoth-welcome-page.png")));

    FakeUrlOpener opener;
    AboutSettingsView about(applicationVersionInfo(), opener, QStringLiteral("https://example.org/feedback"));
    about.resize(400, 600);
    about.show();
    ASSERT_NE(about.iconView(), nullptr);
    EXPECT_EQ(about.iconView()->size(), QSize(80, 80));
    expectTheIconIn(about.iconView(), QDir::temp().filePath(QStringLiteral("quillmoth-about-icon.png")));
    about.grab().save(QDir::temp().filePath(QStringLiteral("quillmoth-about-page.png")));
}

} // namespace
