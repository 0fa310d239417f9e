#include "app/AppDelegate.h"
#include "app/QuillmothAIApp.h"
#include "app/QuillmothAIServices.h"
#include "app/StatusImage.h"
#include "fakes/FakePlatform.h"
#include "settings/SettingsView.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class Application : public ::testing::Test {
protected:
    std::unique_ptr<AppDelegate> makeDelegate()
    {
        return std::make_unique<AppDelegate>(settings, manager, platform.analytics, services.accessibility,
                                             services.selectionGestureMonitor);
    }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    FakePlatform platform;
    QuillmothAIServices services{platform.services(), settings};
    WindowManager& manager = services.windowManager;
};

TEST_F(Application, WindowManagerGetsTheDelegateEvenWithoutATray)
{
    QuillmothAIApp app(makeDelegate(), manager);
    EXPECT_EQ(app.statusItem(), nullptr) << "the offscreen platform has no tray";
    EXPECT_EQ(manager.appDelegate(), &app.appDelegate());
}

TEST_F(Application, SettingsWindowOpensOnItsFirstPage)
{
    QuillmothAIApp app(makeDelegate(), manager);
    app.showSettings();
    auto* view = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = window->findChild<SettingsView*>(); found && window->isVisible())
                return found;
        }
        return static_cast<SettingsView*>(nullptr);
    }();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(420, 720));
    QTabWidget* tabs = view->tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Actions"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Excluded Apps"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    view->window()->close();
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
