#pragma once

#include "shared/SettingsStore.h"
#include "support/TempHome.h"
#include "x11/target/X11SelectionServices.h"

#include <QTest>

#include <gtest/gtest.h>

// The real X11 services, with settings of the test's own.
class X11Fixture : public ::testing::Test {
protected:
    std::optional<SelectedTextContext> captureNow(std::optional<bool> hint,
                                                  SelectionTrigger trigger = SelectionTrigger::keys)
    {
        QFuture<std::optional<SelectedTextContext>> future = services.capture.capture(hint, trigger);
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 15000));
        return future.result();
    }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    X11SelectionServices services{settings};
    X11AccessibilityBackend& backend = services.backend;
    Accessibility& accessibility = services.accessibility;
    X11AppIdentity& identity = services.identity;
};
