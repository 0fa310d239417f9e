#pragma once

#include <QProcess>

#include <gtest/gtest.h>

// A desktop session starts its accessibility bus before any program: a suite of real programs does
// the same through its session bus.
inline ::testing::AssertionResult startAccessibilityBus()
{
    QProcess bus;
    bus.start(QStringLiteral("dbus-send"),
              {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
    if (bus.waitForFinished(10000) && bus.exitCode() == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bus.readAllStandardError().toStdString();
}
