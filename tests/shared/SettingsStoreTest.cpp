#include "shared/SettingsStore.h"
#include "shared/SettingsKeys.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString runProbe(const QString& mode, const QString& file)
{
    QProcess probe;
    probe.start(QStringLiteral(SETTINGS_PROBE), {mode, file});
    probe.waitForFinished(10000);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    return QString::fromUtf8(probe.readAllStandardOutput());
}

class SettingsStoreTest : public ::testing::Test {
protected:
    TempHome home;
    QString file = home.path(QStringLiteral("QuillmothAI/settings.json"));
};

TEST_F(SettingsStoreTest, FreshAccountReadsEveryDefault)
{
    SettingsStore store(file);
    EXPECT_EQ(store.get(Keys::SearchURL),
              QStringLiteral("https://duckduckgo.com/?q={selected.text}&iax=images&ia=images"));
    EXPECT_TRUE(store.get(Keys::showOnSelection));
    EXPECT_EQ(store.get(Keys::showPopupShortcut), Shortcut::ctrlAltSpace());
    EXPECT_FALSE(store.get(Keys::hasCompletedOnboarding));
    EXPECT_FALSE(store.get(Keys::launchAtLogin));
    EXPECT_EQ(store.get(Keys::OpenAIAPIKey), QString());
    EXPECT_EQ(store.get(Keys::OpenAIAPIHost), QStringLiteral("api.openai.com"));
    EXPECT_EQ(store.get(Keys::OpenAITranslationModel), QStringLiteral("gpt-4o"));
    EXPECT_EQ(store.get(Keys::OpenAIVoice), QStringLiteral("shimmer"));
    EXPECT_EQ(store.get(Keys::OpenAITTSSpeed), 1.0);
    EXPECT_FALSE(QFile::exists(file)) << "reading defaults must not write the file";
}

TEST_F(SettingsStoreTest, DeclaredKeyRegistersItsDefaultForPlainReads)
{
    SettingsStore store(file);
    EXPECT_TRUE(store.value(QStringLiteral("showPopupShortcut")).isUndefined());
    store.get(Keys::showPopupShortcut);
    const QJsonObject plain = store.value(QStringLiteral("showPopupShortcut")).toObject();
    EXPECT_EQ(plain.value(QStringLiteral("keyCode")).toInt(), 49);
    EXPECT_EQ(plain.value(QStringLiteral("modifierFlags")).toInteger(), 0x180000) << "Ctrl+Alt";
    EXPECT_FALSE(plain.contains(QStringLiteral("characters")));
    EXPECT_FALSE(plain.contains(QStringLiteral("charactersIgnoringModifiers")));
    EXPECT_FALSE(store.contains(QStringLiteral("showPopupShortcut")));
}

TEST_F(SettingsStoreTest, TypesSurviveARestartInAFreshProcess)
{
    runProbe(QStringLiteral("write"), file);
    const QJsonObject read = QJsonDocument::fromJson(runProbe(QStringLiteral("read"), file).toUtf8()).object();
    EXPECT_EQ(read.value(QStringLiteral("pinnedActions")).toArray(), QJsonArray{QStringLiteral("quillmothai.copy")});
    EXPECT_TRUE(read.value(QStringLiteral("pinnedIsArray")).toBool());
    EXPECT_TRUE(read.value(QStringLiteral("actionOrderIsArray")).toBool()) << "an empty list must stay a list";
    EXPECT_EQ(read.value(QStringLiteral("actionOrderSize")).toInt(), 0);
    EXPECT_FALSE(read.value(QStringLiteral("showOnSelection")).toBool(true));
    EXPECT_EQ(read.value(QStringLiteral("speed")).toDouble(), 1.5);
    const QJsonObject shortcut = read.value(QStringLiteral("shortcut")).toObject();
    EXPECT_EQ(shortcut.value(QStringLiteral("keyCode")).toInt(), 8);
    EXPECT_EQ(shortcut.value(QStringLiteral("modifierFlags")).toInteger(), 0x120000);
    EXPECT_EQ(shortcut.value(QStringLiteral("characters")).toString(), QStringLiteral("c"));
    EXPECT_FALSE(shortcut.contains(QStringLiteral("charactersIgnoringModifiers")));
}

TEST_F(SettingsStoreTest, WrongKindReadsDefaultAndIsNotRewritten)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QByteArray original = R"({"showOnSelection": "yes", "OpenAIVoice": {"a": 1}, "OpenAITTSSpeed": true,
                                    "showPopupShortcut": "⌥Space", "OpenAIAPIHost": 7})";
    writeFile(file, original);
    SettingsStore store(file);
    EXPECT_TRUE(store.get(Keys::showOnSelection));
    EXPECT_EQ(store.get(Keys::OpenAIVoice), QStringLiteral("shimmer"));
    EXPECT_EQ(store.get(Keys::OpenAITTSSpeed), 1.0);
    EXPECT_EQ(store.get(Keys::showPopupShortcut), Shortcut::ctrlAltSpace());
    EXPECT_EQ(store.get(Keys::OpenAIAPIHost), QStringLiteral("api.openai.com"));
    EXPECT_EQ(readFile(file), original);
}

TEST_F(SettingsStoreTest, InvalidJsonIsKeptAsideLoggedAndDefaultsApply)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QByteArray broken = R"({"showOnSelection": false, )";
    writeFile(file, broken);
    LogCapture log;
    SettingsStore store(file);
    EXPECT_TRUE(store.get(Keys::showOnSelection));
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("kept as")));
    EXPECT_TRUE(log.contains(QStringLiteral("and using defaults")));

    const QStringList aside = QDir(QFileInfo(file).absolutePath())
                                  .entryList({QStringLiteral("settings.json.invalid-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(QFileInfo(file).absolutePath() + QLatin1Char('/') + aside.first()), broken);

    store.set(Keys::launchAtLogin, true);
    EXPECT_EQ(readFile(QFileInfo(file).absolutePath() + QLatin1Char('/') + aside.first()), broken)
        << "a later write must not touch the kept copy";
}

TEST_F(SettingsStoreTest, OutsideEditIsSeenByTheNextReadAndAnnounced)
{
    SettingsStore store(file);
    store.set(Keys::OpenAIVoice, QStringLiteral("nova"));
    QSignalSpy changes(&store, &SettingsStore::valueChanged);

    QJsonObject edited = QJsonDocument::fromJson(readFile(file)).object();
    edited.insert(QStringLiteral("OpenAIAPIKey"), QStringLiteral("sk-edited"));
    writeFile(file, QJsonDocument(edited).toJson());

    EXPECT_EQ(store.get(Keys::OpenAIAPIKey), QStringLiteral("sk-edited"));
    EXPECT_EQ(store.get(Keys::OpenAIVoice), QStringLiteral("nova"));
    EXPECT_TRUE(changes.contains(QVariantList{QStringLiteral("OpenAIAPIKey")}));
    EXPECT_FALSE(changes.contains(QVariantList{QStringLiteral("OpenAIVoice")}));
}

TEST_F(SettingsStoreTest, OutsideEditIsAnnouncedWithoutARead)
{
    SettingsStore store(file);
    store.set(Keys::showOnSelection, true);
    QSignalSpy changes(&store, &SettingsStore::valueChanged);
    writeFile(file, R"({"showOnSelection": false})");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return changes.contains(QVariantList{QStringLiteral("showOnSelection")}); }, 3000));
}

TEST_F(SettingsStoreTest, OutsideEditIntoInvalidJsonKeepsCurrentValues)
{
    SettingsStore store(file);
    store.setStringList(PlainSettings::pinnedActions, {QStringLiteral("quillmothai.copy")});
    LogCapture log;
    writeFile(file, "not json");
    EXPECT_EQ(store.stringList(PlainSettings::pinnedActions), QStringList{QStringLiteral("quillmothai.copy")});
    EXPECT_TRUE(log.contains(QStringLiteral("kept as")));
    EXPECT_TRUE(log.contains(QStringLiteral("and keeping the values held")));
    EXPECT_FALSE(log.contains(QStringLiteral("defaults")));

    SettingsStore restarted(file);
    EXPECT_EQ(restarted.stringList(PlainSettings::pinnedActions), QStringList{QStringLiteral("quillmothai.copy")});
}

TEST_F(SettingsStoreTest, FileEmptiedFromOutsideKeepsCurrentValues)
{
    SettingsStore store(file);
    store.set(Keys::OpenAIVoice, QStringLiteral("nova"));
    store.setStringList(PlainSettings::pinnedActions, {QStringLiteral("quillmothai.copy")});
    writeFile(file, "");
    EXPECT_EQ(store.get(Keys::OpenAIVoice), QStringLiteral("nova"));
    store.set(Keys::showOnSelection, false);
    SettingsStore restarted(file);
    EXPECT_EQ(restarted.stringList(PlainSettings::pinnedActions), QStringList{QStringLiteral("quillmothai.copy")})
        << "a later write must not leave only its own key";
}

TEST_F(SettingsStoreTest, ObserversHearEveryChangeSynchronously)
{
    SettingsStore store(file);
    QObject context;
    QList<bool> seen;
    store.observe<bool>(Keys::showOnSelection, &context, [&](bool value) { seen.append(value); });
    store.set(Keys::showOnSelection, false);
    EXPECT_EQ(seen, QList<bool>{false});
    store.set(Keys::showOnSelection, false); // unchanged: no news
    store.set(Keys::showOnSelection, true);
    EXPECT_EQ(seen, (QList<bool>{false, true}));
}

TEST_F(SettingsStoreTest, ReadsFromWorkerThreadsSeeWrites)
{
    SettingsStore store(file);
    store.set(Keys::OpenAITranslationModel, QStringLiteral("gpt-4o-mini"));
    QString seen;
    QThread* worker = QThread::create([&] { seen = store.get(Keys::OpenAITranslationModel); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_EQ(seen, QStringLiteral("gpt-4o-mini"));
}

TEST_F(SettingsStoreTest, FileAndFolderArePrivateToTheUserAgainAfterAHandEdit)
{
    SettingsStore store(file);
    store.set(Keys::OpenAIAPIKey, QStringLiteral("sk-secret"));
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto folderOwner = owner | QFileDevice::ExeOwner;
    const auto mode = [](const QString& path) {
        return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    const QString folder = QFileInfo(file).absolutePath();
    EXPECT_EQ(mode(file), owner);
    EXPECT_EQ(mode(folder), folderOwner);

    // An editor that saved the file readable by all, and a folder opened to others.
    QFile::setPermissions(file, owner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(folder, folderOwner | QFileDevice::ReadOther | QFileDevice::ExeOther);
    store.set(Keys::OpenAIVoice, QStringLiteral("alloy"));
    EXPECT_EQ(mode(file), owner);
    EXPECT_EQ(mode(folder), folderOwner);
}

// A full disk surfaces only when the buffered write is flushed: the file must still never be replaced
// by a short one.
TEST_F(SettingsStoreTest, AWriteThatRunsOutOfSpaceKeepsThePreviousFileAndSaysSo)
{
    {
        SettingsStore store(file);
        store.set(Keys::OpenAIAPIKey, QStringLiteral("sk-precious"));
    }
    const QByteArray before = readFile(file);
    ASSERT_FALSE(before.isEmpty());

    QProcess probe;
    limitChildFileSize(probe, 1024); // smaller than the new file, which is smaller than a write buffer
    probe.start(QStringLiteral(SETTINGS_PROBE), {QStringLiteral("write-long"), file});
    ASSERT_TRUE(probe.waitForFinished(10000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    const QString log = QString::fromUtf8(probe.readAllStandardError());
    EXPECT_EQ(probe.exitCode(), 0) << log.toStdString();

    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList{"settings.json"})
        << "the short new file was left behind";
    EXPECT_EQ(log.count(QStringLiteral("Could not write settings file ") + file + QStringLiteral(": ")), 1)
        << log.toStdString();
    EXPECT_TRUE(output.startsWith(QStringLiteral("write failed: "))) << output.toStdString();

    // The same write with room to spare replaces the file: the limit alone made it fail.
    QProcess roomy;
    roomy.start(QStringLiteral(SETTINGS_PROBE), {QStringLiteral("write-long"), file});
    ASSERT_TRUE(roomy.waitForFinished(10000));
    EXPECT_GT(readFile(file).size(), 4'000);
}

// A settings file as users have it today: every stored key and value reads back as it was written.
TEST_F(SettingsStoreTest, AStoredFileLoadsWithEveryValueIntact)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(STORED_SETTINGS), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = readFile(file);
    const SettingsStore store(file);

    EXPECT_EQ(store.get(Keys::SearchURL), QStringLiteral("https://www.example.org/search?q={selected.text}"));
    EXPECT_FALSE(store.get(Keys::showOnSelection));
    Shortcut shortcut;
    shortcut.keyCode = 40;
    shortcut.modifierFlags = 0x120000;
    shortcut.characters = QStringLiteral("k");
    shortcut.charactersIgnoringModifiers = QStringLiteral("K");
    EXPECT_EQ(store.get(Keys::showPopupShortcut), shortcut);
    EXPECT_TRUE(store.get(Keys::hasCompletedOnboarding));
    EXPECT_TRUE(store.get(Keys::launchAtLogin));
    EXPECT_EQ(store.get(Keys::OpenAIAPIKey), QStringLiteral("sk-stored-key"));
    EXPECT_EQ(store.get(Keys::OpenAIAPIHost), QStringLiteral("llm.example.org"));
    EXPECT_EQ(store.get(Keys::OpenAITranslationModel), QStringLiteral("gpt-4o-mini"));
    EXPECT_EQ(store.get(Keys::OpenAIVoice), QStringLiteral("alloy"));
    EXPECT_EQ(store.get(Keys::OpenAITTSSpeed), 1.25);
    EXPECT_EQ(store.stringList(PlainSettings::ExcludedApps),
              (QStringList{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("debian-xterm")}));
    const QString german = QStringLiteral("quillmothai.action.translate(to: \"german\")");
    EXPECT_EQ(store.stringList(PlainSettings::pinnedActions), QStringList{german});
    EXPECT_EQ(store.stringList(PlainSettings::actionOrder),
              (QStringList{QStringLiteral("quillmothai.readaloud"), QStringLiteral("quillmothai.copy"), german}));
    EXPECT_EQ(store.value(PlainSettings::ChatWindowPosition).toString(), QStringLiteral("{{120, 80}, {480, 640}}"));
    EXPECT_EQ(readFile(file), before) << "loading must not rewrite the file";
}

} // namespace
