// The user hears once per start that a change of the settings could not be saved.
#include "app/SettingsWriteNotice.h"
#include "fakes/FakeNotificationCenter.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(SettingsWriteNotice, OneNotificationPerStartNamingTheFileThatKeptItsValues)
{
    TempHome home;
    const QString file = home.path(QStringLiteral("settings.json"));
    SettingsStore settings(file);
    FakeNotificationCenter notifications;
    SettingsWriteNotice notice(settings, notifications);

    settings.set(Keys::OpenAIVoice, QStringLiteral("alloy"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(notifications.posted.isEmpty());

    // A folder where the file belongs: nothing can replace it, whoever runs the test.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    settings.set(Keys::OpenAIVoice, QStringLiteral("echo"));
    settings.set(Keys::OpenAITranslationModel, QStringLiteral("gpt-4o-mini"));
    QCoreApplication::processEvents();

    ASSERT_EQ(notifications.posted.size(), 1);
    EXPECT_TRUE(notifications.posted.first().startsWith(QStringLiteral("Settings Not Saved\nQuillmothAI could not "
                                                                       "save a change to ")
                                                        + file + QStringLiteral(" (")))
        << notifications.posted.first().toStdString();
    EXPECT_EQ(settings.get(Keys::OpenAIVoice), QStringLiteral("echo")) << "the change lasts while the program runs";
}

} // namespace
