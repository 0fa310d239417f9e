#pragma once

#include "capture/Accessibility.h"
#include "capture/SelectionCapture.h"
#include "platform/x11/AtSpiClient.h"
#include "platform/x11/X11AccessibilityBackend.h"
#include "platform/x11/X11AppIdentity.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/X11SelectionReader.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"

#include <QTest>

#include <gtest/gtest.h>

// The capture and the insertion wired to the real X11 layer, as start-up wires them.
class X11Fixture : public ::testing::Test {
protected:
    std::optional<SelectedTextContext> captureNow(std::optional<bool> hint)
    {
        QFuture<std::optional<SelectedTextContext>> future = selectionCapture.capture(hint);
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 15000));
        return future.result();
    }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    AtSpiClient atSpi;
    X11AccessibilityBackend backend{atSpi};
    X11KeySynthesizer keys;
    X11Clipboard clipboard;
    Accessibility accessibility{backend, keys, clipboard};
    X11AppIdentity identity;
    X11SelectionReader reader{atSpi, clipboard};
    SelectionCapture selectionCapture{accessibility, identity, reader, settings};
};
