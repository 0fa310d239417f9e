// Grabs the settings window on each tab, and the General page in its other looks, into the build
// folder, to be looked at. The application's dark appearance is applied first, as at start-up.
#include "SettingsHarness.h"

#include "app/DarkAppearance.h"
#include "shared/SettingsKeys.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void save(QWidget& view, const QString& name)
{
    const QString folder = QStringLiteral(SETTINGS_ARTEFACTS);
    QDir().mkpath(folder);
    ASSERT_TRUE(view.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

class SettingsScreenshots : public ::testing::Test {
protected:
    void SetUp() override { applyDarkAppearance(); }
};

TEST_F(SettingsScreenshots, EveryTab)
{
    SettingsHarness harness;
    SettingsView& view = harness.open();
    save(view, QStringLiteral("settings-general"));
    harness.clickTab(1);
    save(view, QStringLiteral("settings-actions"));
    harness.clickTab(2);
    save(view, QStringLiteral("settings-excluded-apps"));
}

TEST_F(SettingsScreenshots, HalfwayThroughAChangeOfTab)
{
    SettingsHarness harness;
    SettingsView& view = harness.open();
    view.tabView()->select(1);
    QTest::qWait(120);
    save(view, QStringLiteral("settings-tab-change-halfway"));
    harness.settle();
}

TEST_F(SettingsScreenshots, GeneralPageWithTheWarningAndTheShortcutRow)
{
    SettingsHarness harness;
    harness.accessibilityBackend.trusted = false;
    harness.loginItems.enabled = true;
    harness.settings->set(Keys::showOnSelection, false);
    harness.pauseModel.setPause(true);
    SettingsView& view = harness.open();
    save(view, QStringLiteral("settings-general-warning-shortcut"));
}

} // namespace
