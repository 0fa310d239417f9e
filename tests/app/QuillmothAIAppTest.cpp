#include "app/QuillmothAIApp.h"
#include "app/AppDelegate.h"
#include "app/QuillmothAIServices.h"
#include "app/StatusImage.h"
#include "fakes/FakePlatform.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"
#include "support/WindowStack.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

class Application : public ::testing::Test {
protected:
    std::unique_ptr<AppDelegate> makeDelegate()
    {
        return std::make_unique<AppDelegate>(settings, manager, platform.analytics, services.accessibility,
                                             services.selectionGestureMonitor);
    }

    static QWidget* viewOfSize(int width, int height)
    {
        auto* view = new QWidget;
        view->setFixedSize(width, height);
        return view;
    }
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
    EXPECT_EQ(manager.appDelegate(), &app.appDelegate());
}

TEST_F(Application, SettingsWindowIsBuiltWhenNoneIsOpenAndDeletedOnClose)
{
    QList<QPointer<QWidget>> built;
    QuillmothAIApp app(makeDelegate(), manager, [&built] {
        built.append(viewOfSize(420, 720));
        return built.last().data();
    });

    app.showSettings();
    app.showSettings();
    ASSERT_EQ(built.size(), 1) << "a second Settings shows the open window";
    QWidget* window = built.first()->window();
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

TEST(StatusImage, EighteenPointsFromTheAssetOrTheFallback)
{
    for (const QString& asset : {QStringLiteral(":/StatusBarIcon.svg"), QStringLiteral(":/missing.svg")}) {
        for (qreal ratio : {1.0, 2.0}) {
            const QImage image = statusImage(asset, ratio);
            EXPECT_EQ(image.deviceIndependentSize(), QSizeF(18, 18)) << asset.toStdString();
            EXPECT_EQ(image.size(), QSize(18, 18) * ratio);
        }
    }
    EXPECT_NE(statusImage(QStringLiteral(":/StatusBarIcon.svg"), 1), statusImage(QStringLiteral(":/missing.svg"), 1));
}

} // namespace
