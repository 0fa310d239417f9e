/*
 * Checks that PauseModel starts unpaused and signals only real changes: true, true, then false
 * gives two pauseChanged signals.
 */
#include "shared/PauseModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(PauseModel, StartsUnpausedAndAnnouncesChanges)
{
    PauseModel model;
    EXPECT_FALSE(model.pause());
    QSignalSpy spy(&model, &PauseModel::pauseChanged);
    model.setPause(true);
    model.setPause(true);
    model.setPause(false);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(model.pause());
}
