/*
 * Checks that mouseLocation gives the system cursor position, converted through
 * coordinates().fromQt, until an attached PointerTracker has seen input. From then on it gives the
 * tracker's position, converted the same way, and it falls back to the cursor once
 * followPointer(nullptr) detaches the tracker.
 */
#include "platform/qt/QtScreenInfo.h"
#include "platform/PointerTracker.h"

#include "support/QtPrinters.h"

#include <QCursor>

#include <gtest/gtest.h>

namespace {

class SeenPointer final : public PointerTracker {
public:
    std::optional<QPointF> lastPointerPosition() const override { return seen; }
    std::optional<QPointF> seen;
};

TEST(QtScreenInfo, ThePointerComesFromTheTrackerOnceItHasSeenInput)
{
    QtScreenInfo screens;
    SeenPointer tracker;
    QCursor::setPos(600, 500);
    const QPointF asked = screens.coordinates().fromQt(QPointF(QCursor::pos()));
    EXPECT_EQ(screens.mouseLocation(), asked);

    screens.followPointer(&tracker);
    EXPECT_EQ(screens.mouseLocation(), asked) << "no input seen yet";
    // Until this point seen is empty, which is what "no input seen yet" means to the screen info.
    tracker.seen = QPointF(321, 234);
    EXPECT_EQ(screens.mouseLocation(), screens.coordinates().fromQt(QPointF(321, 234)));

    screens.followPointer(nullptr);
    EXPECT_EQ(screens.mouseLocation(), asked);
}

} // namespace
