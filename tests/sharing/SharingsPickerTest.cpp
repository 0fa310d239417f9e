/*
 * Checks that SharingsPicker hands its choices, joined by newlines, to the share picker one
 * event-loop turn after being presented and never when set to false, and that it clears its
 * presented flag when the picker finishes, so that a later present shows the choices again.
 */
#include "sharing/SharingsPicker.h"

#include "fakes/FakeSharePicker.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(SharingsPickerTest, ShowsTheChoicesEachTimeItIsPresentedAndClearsTheFlagAfterAChoice)
{
    FakeSharePicker picker;
    SharingsPicker anchor(picker, {QStringLiteral("first"), QStringLiteral("second")});
    QSignalSpy changes(&anchor, &SharingsPicker::isPresentedChanged);

    anchor.setPresented(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(picker.shared.isEmpty());

    anchor.setPresented(true);
    EXPECT_TRUE(picker.shared.isEmpty()); // shown on the next turn
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.shared, QStringList{QStringLiteral("first\nsecond")});
    EXPECT_EQ(picker.lastAnchor, &anchor);

    picker.finish();
    EXPECT_FALSE(anchor.isPresented());
    // One change comes from presenting and one from the clear after finish.
    EXPECT_EQ(changes.count(), 2);

    anchor.setPresented(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.shared.size(), 2);
}

} // namespace
