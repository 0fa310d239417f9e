#include "shared/PauseModel.h"
#include "platform/Installed.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(PauseModel, StartsUnpausedAndAnnouncesChanges)
{
    PauseModel installedModel;
    const Installed<PauseModel> installed(installedModel);
    PauseModel& model = PauseModel::shared();
    EXPECT_FALSE(model.pause());
    EXPECT_EQ(&model, &PauseModel::shared());
    QSignalSpy spy(&model, &PauseModel::pauseChanged);
    model.setPause(true);
    model.setPause(true);
    model.setPause(false);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(model.pause());
}
