// The user hears when changes of the settings are not being saved, and why.
#include "app/SettingsWriteNotice.h"
#include "fakes/FakeNotificationCenter.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A settings file that holds `content`, then its store, and the notice that watches the store.
class NoticedSettings {
public:
    explicit NoticedSettings(const QByteArray& content)
        : file(holding(home.path(QStringLiteral("settings.json")), content))
    {
    }

    TempHome home;
    const QString file;
    SettingsStore settings{file};
    FakeNotificationCenter notifications;
    SettingsWriteNotice notice{settings, notifications};

private:
    static QString holding(const QString& path, const QByteArray& content)
    {
        writeFile(path, content);
        return path;
    }
};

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

    // A link into a folder that is not there: nothing can be written, whoever runs the test.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::link(home.path(QStringLiteral("unmounted/settings.json")), file));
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

// A hand edit that does not parse is told with the line and column where it stops: at start-up, and
// again for each new slip while the program runs; the changes it refuses add nothing.
TEST(SettingsWriteNotice, AFileThatDoesNotParseIsToldWithWhereItStops)
{
    NoticedSettings noticed("{\n    \"OpenAIAPIKey\": \"sk-kept\",\n}\n");
    const QString& file = noticed.file;
    SettingsStore& settings = noticed.settings;
    const FakeNotificationCenter& notifications = noticed.notifications;
    const auto told = [&](const QString& reason) {
        return QStringLiteral("Settings File Not Read\nQuillmothAI could not read ") + file + QStringLiteral(" (")
            + reason
            + QStringLiteral("). It leaves the file as it is and saves no change to it; once the file is mended, "
                             "its settings are read again.");
    };
    ASSERT_EQ(
        notifications.posted,
        QStringList{told(QStringLiteral("not valid JSON at line 3, column 1 (object is missing after a comma)"))});

    settings.set(Keys::OpenAIVoice, QStringLiteral("echo"));
    settings.set(Keys::showOnSelection, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(notifications.posted.size(), 1) << "the refused changes are not told again";

    writeFile(file, "{\"OpenAIAPIKey\": \"sk-kept\"}");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return settings.readFailure().isEmpty() && settings.contains("OpenAIAPIKey"); }, 3000));
    writeFile(file, "{\"OpenAIAPIKey\": \"sk-kept\" \"OpenAIVoice\": \"echo\"}");
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.posted.size() == 2; }, 3000));
    EXPECT_EQ(notifications.posted.last(),
              told(QStringLiteral("not valid JSON at line 1, column 28 (unterminated object)")));
}

// An editor's save passes through files that cannot be read (emptied, half written): what is mended
// within a moment is never told.
TEST(SettingsWriteNotice, ASaveCaughtHalfwayIsNotTold)
{
    NoticedSettings noticed("{\"OpenAIVoice\": \"nova\"}");
    const QString& file = noticed.file;
    SettingsStore& settings = noticed.settings;
    const FakeNotificationCenter& notifications = noticed.notifications;

    writeFile(file, "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.readFailure().isEmpty(); }, 3000));
    writeFile(file, "{\"OpenAIVoice\": ");
    writeFile(file, "{\"OpenAIVoice\": \"echo\"}");
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings.get(Keys::OpenAIVoice) == QStringLiteral("echo"); }, 3000));
    QTest::qWait(1000);
    EXPECT_TRUE(notifications.posted.isEmpty()) << notifications.posted.join('\n').toStdString();
}

} // namespace
