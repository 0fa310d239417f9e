#include "shared/SettingsStore.h"
#include "shared/SettingsKeys.h"
#include "support/FilePermissions.h"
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

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER
#endif
#endif

namespace {
// What the next sync of a file's data does first: another program writing the settings file while
// the program's new one goes to the disk. The sync below stands in for the C library's in this test
// program.
std::function<void()> duringNextSync;
} // namespace

extern "C" int fdatasync(int fd)
{
    if (const std::function<void()> act = std::exchange(duringNextSync, {}))
        act();
    return int(::syscall(SYS_fdatasync, fd));
}

namespace {
// What the next rename does once it is made: another program still writing the file that was in
// place, which it had opened before. Both renames stand in for the C library's in this test program.
std::function<void()> afterNextRename;

int renamed(long result)
{
    const int error = errno;
    if (const std::function<void()> act = std::exchange(afterNextRename, {}))
        act();
    errno = error;
    return int(result);
}
} // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    return renamed(::syscall(SYS_rename, from, to));
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    return renamed(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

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

QJsonObject readJson(const QString& path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}

QString runProbe(const QString& mode, const QString& file)
{
    QProcess probe;
    probe.start(QStringLiteral(SETTINGS_PROBE), {mode, file});
    probe.waitForFinished(10000);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    return QString::fromUtf8(probe.readAllStandardOutput());
}

struct ProbeRun {
    QString output;
    QString log;
};

// Runs the probe bound by file permissions, as a user's program runs.
ProbeRun runBoundProbe(const QString& mode, const QString& file)
{
    QProcess probe;
    bindChildToFilePermissions(probe);
    probe.start(QStringLiteral(SETTINGS_PROBE), {mode, file});
    EXPECT_TRUE(probe.waitForFinished(10000));
    const ProbeRun run{QString::fromUtf8(probe.readAllStandardOutput()),
                       QString::fromUtf8(probe.readAllStandardError())};
    EXPECT_EQ(probe.exitCode(), 0) << run.log.toStdString();
    return run;
}

// The permission bits of what `path` leads to; -1 when there is nothing.
int modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// What the link at `path` says, as written.
QString linkText(const QString& path)
{
    char text[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(text, length));
}

// Bounds a child's memory, so that a read without end fails in it. Not under AddressSanitizer, which
// reserves far more address space than it uses.
void limitMemory()
{
#ifndef UNDER_ADDRESS_SANITIZER
    const rlimit limit{rlim_t(4) << 30, rlim_t(4) << 30};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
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

// A hand edit that does not parse (a trailing comma, the commonest slip) or leaves nothing is a file
// that cannot be read: it stays where it is, byte for byte, nothing is written over it, the reason is
// logged and told once with where the text stops, and mending it brings its values back.
TEST_F(SettingsStoreTest, AHandEditThatCannotBeReadIsLeftInPlaceUntilMended)
{
    const QByteArray before = R"({"OpenAIAPIKey": "sk-kept", "OpenAIVoice": "nova"})";
    const QByteArray mended = "{\n    \"OpenAIAPIKey\": \"sk-kept\",\n    \"OpenAIVoice\": \"echo\"\n}\n";
    const QByteArray trailingComma = "{\n    \"OpenAIAPIKey\": \"sk-kept\",\n    \"OpenAIVoice\": \"echo\",\n}\n";
    const struct {
        const char* how;
        bool atStart;
        QByteArray broken;
        QString reason;
    } cases[] = {
        {"a trailing comma at start", true, trailingComma,
         QStringLiteral("not valid JSON at line 4, column 1 (object is missing after a comma)")},
        {"a trailing comma while running", false, trailingComma,
         QStringLiteral("not valid JSON at line 4, column 1 (object is missing after a comma)")},
        {"a missing comma after a word of two-byte letters", false, "{\"OpenAIVoice\": \"écho\" \"x\": 1}",
         QStringLiteral("not valid JSON at line 1, column 24 (unterminated object)")},
        {"a file emptied while running", false, "", QStringLiteral("the file is empty")},
        {"a list while running", false, R"(["sk-kept"])", QStringLiteral("not a JSON object")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        const QString folder = QFileInfo(file).absolutePath();
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(file, each.atStart ? each.broken : before);
        LogCapture log;
        SettingsStore store(file);
        QSignalSpy told(&store, &SettingsStore::readFailed);
        if (!each.atStart) {
            writeFile(file, each.broken);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 3000));
            EXPECT_EQ(told.first().first().toString(), each.reason);
        }
        EXPECT_EQ(store.readFailure(), each.reason);
        EXPECT_EQ(store.get(Keys::OpenAIVoice), each.atStart ? QStringLiteral("shimmer") : QStringLiteral("nova"))
            << "the defaults at start, the values held later";

        QSignalSpy failures(&store, &SettingsStore::writeFailed);
        store.set(Keys::showOnSelection, false);
        store.set(Keys::OpenAITTSSpeed, 1.5);
        QCoreApplication::processEvents();
        EXPECT_EQ(failures.size(), 2);
        EXPECT_EQ(told.size(), each.atStart ? 0 : 1) << "told once while the reason lasts";
        EXPECT_EQ(readFile(file), each.broken);
        EXPECT_EQ(entries(folder), QStringList{QStringLiteral("settings.json")}) << "nothing moved or copied aside";
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(
            log.contains(QStringLiteral("Could not read settings file ") + file + QStringLiteral(": ") + each.reason));

        QSignalSpy changes(&store, &SettingsStore::valueChanged);
        writeFile(file, mended);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return changes.contains(QVariantList{QStringLiteral("OpenAIVoice")}); }, 3000));
        EXPECT_EQ(store.get(Keys::OpenAIVoice), QStringLiteral("echo"));
        EXPECT_EQ(store.get(Keys::OpenAIAPIKey), QStringLiteral("sk-kept"));
        EXPECT_EQ(store.readFailure(), QString());
        store.set(Keys::launchAtLogin, true);
        const QJsonObject written = readJson(file);
        EXPECT_EQ(written.value(QStringLiteral("OpenAIAPIKey")).toString(), QStringLiteral("sk-kept"));
        EXPECT_TRUE(written.value(QStringLiteral("launchAtLogin")).toBool());
    }
}

// A file found empty at start was made so by hand (touched): it stands for a first start, not for a
// save caught halfway, and the first change fills it.
TEST_F(SettingsStoreTest, AFileEmptyAtStartIsTakenForNone)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    writeFile(file, "  \n");
    SettingsStore store(file);
    EXPECT_EQ(store.readFailure(), QString());
    EXPECT_EQ(store.get(Keys::OpenAIVoice), QStringLiteral("shimmer"));
    QSignalSpy failures(&store, &SettingsStore::writeFailed);
    store.set(Keys::OpenAIVoice, QStringLiteral("echo"));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(readJson(file).value(QStringLiteral("OpenAIVoice")).toString(), QStringLiteral("echo"));
}

// An editor that saves in two steps (truncating the file, then writing it, as nano does) while the
// program writes a change: the editor's text is what the file holds, and what the store takes in. The
// program's change is made on the edit only when the edit is whole by the time the file is read again.
// An editor that opened the file just before the program's new one took its place writes the old one.
TEST_F(SettingsStoreTest, AnEditorsTwoStepSaveWinsOverAChangeWrittenMeanwhile)
{
    const QByteArray edited = R"({"OpenAIAPIKey": "sk-kept", "OpenAIVoice": "echo", "showOnSelection": true})";
    const qsizetype half = edited.size() / 2;
    enum class Begins { BeforeLook, DuringWrite, OpenedBeforeReplace };
    const struct {
        const char* when;
        Begins begins;
        qsizetype firstPart; // what the editor has written by the time the program's write goes on
    } cases[] = {
        {"truncated before the program looks", Begins::BeforeLook, 0},
        {"half written before the program looks", Begins::BeforeLook, half},
        {"truncated while the program's file is written", Begins::DuringWrite, 0},
        {"half written while the program's file is written", Begins::DuringWrite, half},
        {"written whole while the program's file is written", Begins::DuringWrite, edited.size()},
        {"truncated as the program's file takes its place", Begins::OpenedBeforeReplace, 0},
        {"half written as the program's file takes its place", Begins::OpenedBeforeReplace, half},
        {"written whole as the program's file takes its place", Begins::OpenedBeforeReplace, edited.size()},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.when);
        const QString folder = QFileInfo(file).absolutePath();
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(file, R"({"OpenAIAPIKey": "sk-kept", "OpenAIVoice": "nova"})");
        SettingsStore store(file);
        ASSERT_EQ(store.get(Keys::OpenAIVoice), QStringLiteral("nova"));

        int editor = -1;
        const auto writeFirstPart = [&] {
            ::ftruncate(editor, 0);
            ::write(editor, edited.constData(), size_t(each.firstPart));
        };
        const auto open = [&] { editor = ::open(QFile::encodeName(file).constData(), O_WRONLY); };
        switch (each.begins) {
        case Begins::BeforeLook:
            open();
            writeFirstPart();
            break;
        case Begins::DuringWrite:
            duringNextSync = [&] {
                open();
                writeFirstPart();
            };
            break;
        case Begins::OpenedBeforeReplace:
            // The file it opened is truncated only once the program's new file is in its place.
            duringNextSync = open;
            afterNextRename = writeFirstPart;
            break;
        }
        store.set(Keys::showOnSelection, false);
        afterNextRename = {};
        ASSERT_GE(editor, 0);
        const qsizetype rest = edited.size() - each.firstPart;
        ASSERT_EQ(::write(editor, edited.constData() + each.firstPart, size_t(rest)), rest);
        ::close(editor);

        const bool changeMadeOnTheEdit = rest == 0;
        QSignalSpy changes(&store, &SettingsStore::valueChanged);
        if (changeMadeOnTheEdit) {
            EXPECT_EQ(readJson(file).value(QStringLiteral("OpenAIVoice")).toString(), QStringLiteral("echo"));
            EXPECT_FALSE(readJson(file).value(QStringLiteral("showOnSelection")).toBool(true));
        } else {
            EXPECT_EQ(readFile(file), edited);
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return changes.contains(QVariantList{QStringLiteral("OpenAIVoice")}); }, 3000));
        }
        EXPECT_EQ(entries(folder), QStringList{QStringLiteral("settings.json")});
        EXPECT_EQ(store.get(Keys::OpenAIVoice), QStringLiteral("echo"));
        EXPECT_EQ(store.get(Keys::showOnSelection), !changeMadeOnTheEdit)
            << "a change written over a partial edit gives way to it";
        EXPECT_EQ(readJson(file).value(QStringLiteral("OpenAIAPIKey")).toString(), QStringLiteral("sk-kept"));
    }
}

// Makes every rename with flags fail in the child that `process` starts, with `error`, as a file
// system that cannot swap two files (EINVAL) or a kernel without such renames (ENOSYS) does.
void refuseRenameFlags(QProcess& process, int error)
{
    process.setChildProcessModifier([error] {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | unsigned(error)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_fprog program{sizeof filter / sizeof *filter, filter};
        ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
    });
}

// Where two files cannot change places, a change is still written, the file kept private and nothing
// left beside it; the first write makes the file as well.
TEST_F(SettingsStoreTest, AChangeIsWrittenWhereFilesCannotBeSwapped)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "the filter knows the system calls of x86-64 only";
#endif
    const struct {
        const char* why;
        int error;
        bool fileThere;
    } cases[] = {
        {"a file system without the swap", EINVAL, true},
        {"a kernel without renames with flags", ENOSYS, true},
        {"a first write where none can be made only if absent", EINVAL, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.why);
        const QString folder = QFileInfo(file).absolutePath();
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        if (each.fileThere)
            writeFile(file, R"({"OpenAIAPIKey": "sk-kept", "showOnSelection": true})");
        QProcess probe;
        refuseRenameFlags(probe, each.error);
        probe.start(QStringLiteral(SETTINGS_PROBE), {QStringLiteral("change"), file});
        ASSERT_TRUE(probe.waitForFinished(10000));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()), QString());

        const QJsonObject written = readJson(file);
        EXPECT_EQ(written.value(QStringLiteral("OpenAIVoice")).toString(), QStringLiteral("fable"));
        EXPECT_FALSE(written.value(QStringLiteral("showOnSelection")).toBool(true));
        EXPECT_EQ(written.value(QStringLiteral("OpenAIAPIKey")).toString(),
                  each.fileThere ? QStringLiteral("sk-kept") : QString());
        EXPECT_EQ(modeOf(file), 0600);
        EXPECT_EQ(entries(folder), QStringList{QStringLiteral("settings.json")});
    }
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

// A settings file that exists but cannot be read (a permission, an I/O error, too many open files)
// may hold the user's key: a start, a change and a quit leave it as it was, and the user is told.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    const QByteArray held = R"({"OpenAIAPIKey": "sk-kept", "showOnSelection": true, "launches": 3})";
    const auto readableToOwner = QFile::ReadOwner | QFile::WriteOwner;
    const struct {
        const char* mode;
        QFile::Permissions atStart;
    } cases[] = {
        {"change", QFile::WriteOwner},        // unreadable when the program starts
        {"lock-and-change", readableToOwner}, // made unreadable while it runs
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.mode);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile::setPermissions(file, readableToOwner);
        writeFile(file, held);
        ASSERT_TRUE(QFile::setPermissions(file, each.atStart));

        QProcess probe;
        bindChildToFilePermissions(probe); // so that root cannot read it either
        probe.start(QStringLiteral(SETTINGS_PROBE), {QString::fromLatin1(each.mode), file});
        ASSERT_TRUE(probe.waitForFinished(10000));
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        const QString log = QString::fromUtf8(probe.readAllStandardError());
        EXPECT_EQ(probe.exitCode(), 0) << log.toStdString();

        EXPECT_TRUE(log.contains(QStringLiteral("Could not read settings file ") + file)) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("settings file ") + file), 1) << "said once: " << log.toStdString();
        EXPECT_TRUE(output.startsWith(QStringLiteral("write failed: it could not be read: "))) << output.toStdString();
        EXPECT_EQ(output.count(QStringLiteral("write failed: ")), 2) << "one per change: " << output.toStdString();
        EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), QFile::WriteOwner);
        QFile::setPermissions(file, readableToOwner);
        EXPECT_EQ(readFile(file), held);
        EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList{"settings.json"});
    }
}

TEST_F(SettingsStoreTest, AFileReadableAgainIsTakenInBeforeTheNextWrite)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    writeFile(file, R"({"OpenAIAPIKey": "sk-kept", "showOnSelection": true})");
    ASSERT_TRUE(QFile::setPermissions(file, QFile::WriteOwner));

    QProcess probe;
    bindChildToFilePermissions(probe);
    probe.start(QStringLiteral(SETTINGS_PROBE), {QStringLiteral("change-unlock-change"), file});
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).count(QStringLiteral("write failed: ")), 1);

    const QJsonObject written = readJson(file);
    EXPECT_EQ(written.value(QStringLiteral("OpenAIAPIKey")).toString(), QStringLiteral("sk-kept"));
    EXPECT_EQ(written.value(QStringLiteral("OpenAIVoice")).toString(), QStringLiteral("echo"));
    EXPECT_TRUE(written.value(QStringLiteral("showOnSelection")).toBool(false))
        << "the change refused while the file could not be read stays unwritten";
}

// `chmod -R 600` of the settings folder, a common slip, leaves a file that cannot even be looked at,
// which holds the user's key all the same: it is one that cannot be read, and a folder that cannot
// be looked into is never made private (0700) either.
TEST_F(SettingsStoreTest, AFileThatCannotBeLookedAtIsNeverWrittenOver)
{
    const QByteArray held = R"({"OpenAIAPIKey": "sk-kept", "OpenAIAPIHost": "llm.example.org",
                                "hasCompletedOnboarding": true})";
    const QString folder = QFileInfo(file).absolutePath();
    const QString repository = home.path(QStringLiteral("dotfiles"));
    const struct {
        const char* how;
        const char* probeMode;
        bool linked; // the file is a link into `repository`, which is the folder that hides it
        bool there;
        int hiddenMode;
    } cases[] = {
        {"settings folder 0600 at start", "change", false, true, 0600},
        {"settings folder 0000 at start", "change", false, true, 0000},
        {"a link into a folder 0600", "change", true, true, 0600},
        {"settings folder made 0600 while running", "hide-and-change", false, true, 0600},
        {"settings folder made 0600 while running, no file yet", "hide-and-change", false, false, 0600},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        QDir(folder).removeRecursively();
        QDir(repository).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(repository));
        const QString real = each.linked ? repository + QStringLiteral("/settings.json") : file;
        if (each.there) {
            writeFile(real, held);
            ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0600), 0);
        }
        if (each.linked) {
            ASSERT_TRUE(QFile::link(real, file));
        }
        const QString hidden = each.linked ? repository : folder;
        if (std::string_view(each.probeMode) == "change") {
            ASSERT_EQ(::chmod(QFile::encodeName(hidden).constData(), each.hiddenMode), 0);
        }

        const ProbeRun run = runBoundProbe(QString::fromLatin1(each.probeMode), file);
        EXPECT_EQ(run.output.count(QStringLiteral("write failed: it could not be read: Permission denied\n")), 2)
            << run.output.toStdString();
        EXPECT_EQ(run.log.count(QStringLiteral("settings file ") + file), 1) << "said once: " << run.log.toStdString();
        EXPECT_TRUE(run.log.contains(QStringLiteral("Could not read settings file ") + file
                                     + QStringLiteral(": Permission denied")))
            << run.log.toStdString();
        EXPECT_EQ(modeOf(hidden), each.hiddenMode);

        ASSERT_EQ(::chmod(QFile::encodeName(hidden).constData(), 0700), 0);
        EXPECT_EQ(readFile(real), each.there ? held : QByteArray());
        EXPECT_EQ(entries(hidden), each.there ? QStringList{QStringLiteral("settings.json")} : QStringList());
        EXPECT_EQ(QFileInfo(file).isSymLink(), each.linked);
    }
}

// A folder that can be searched but not listed (0300) hides nothing: the change is written, and the
// folder is the user's alone again.
TEST_F(SettingsStoreTest, AFolderThatCannotBeListedHidesNothing)
{
    const QString folder = QFileInfo(file).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(file, R"({"OpenAIAPIKey": "sk-kept"})");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0300), 0);

    const ProbeRun run = runBoundProbe(QStringLiteral("change"), file);
    EXPECT_EQ(run.output, QString());
    EXPECT_EQ(modeOf(folder), 0700);
    const QJsonObject written = readJson(file);
    EXPECT_EQ(written.value(QStringLiteral("OpenAIAPIKey")).toString(), QStringLiteral("sk-kept"));
    EXPECT_EQ(written.value(QStringLiteral("OpenAIVoice")).toString(), QStringLiteral("fable"));
}

// A named pipe is never opened (the start would wait for a writer), a device never read (a link to
// /dev/zero never ends), a file past the size a settings file has never loaded: each is one that
// cannot be read, and what is there stays. The probe runs under a time-out and a bound on its memory,
// so that a store that waits or reads without end fails here rather than takes the machine.
TEST_F(SettingsStoreTest, WhatIsNoSettingsFileIsNeitherReadNorWrittenOver)
{
    const QByteArray large = R"({"OpenAIAPIKey": "sk-kept", "padding": ")" + QByteArray(4 * 1024 * 1024, 'x') + "\"}";
    const struct {
        const char* what;
        std::function<void()> make;
        QString reason;
    } cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); },
         QStringLiteral("not a regular file")},
        {"a link to /dev/zero", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file)); },
         QStringLiteral("not a regular file")},
        {"a file over 4 MiB", [&] { writeFile(file, large); }, QStringLiteral("larger than 4 MiB")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const QString folder = QFileInfo(file).absolutePath();
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        each.make();
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &before), 0);

        QProcess probe;
        probe.setChildProcessModifier(limitMemory);
        probe.start(QStringLiteral(SETTINGS_PROBE), {QStringLiteral("change"), file});
        ASSERT_TRUE(probe.waitForFinished(10000)) << "the probe never finished";
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        const QString log = QString::fromUtf8(probe.readAllStandardError());
        EXPECT_EQ(probe.exitCode(), 0) << log.toStdString();
        EXPECT_EQ(
            output.count(QStringLiteral("write failed: it could not be read: ") + each.reason + QLatin1Char('\n')), 2)
            << output.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("settings file ")), 1) << "said once: " << log.toStdString();

        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(entries(folder), QStringList{QStringLiteral("settings.json")});
    }
}

// A settings folder the user does not own cannot be made private: that is logged once, not at every
// write. Only root can give the folder away; the probe then runs without the power over what others own.
TEST_F(SettingsStoreTest, AFolderThatCannotBeMadePrivateIsLoggedOnce)
{
    const QString folder = QFileInfo(file).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    if (::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "only root can give the folder to another user";

    QProcess probe;
    probe.setChildProcessModifier([] { ::prctl(PR_CAPBSET_DROP, CAP_FOWNER, 0, 0, 0); });
    probe.start(QStringLiteral(SETTINGS_PROBE), {QStringLiteral("change"), file});
    ASSERT_TRUE(probe.waitForFinished(10000));
    const QString log = QString::fromUtf8(probe.readAllStandardError());
    EXPECT_EQ(probe.exitCode(), 0) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Could not make the settings folder ") + folder
                        + QStringLiteral(" private: Operation not permitted")),
              1)
        << log.toStdString();
    EXPECT_EQ(readJson(file).value(QStringLiteral("OpenAIVoice")).toString(), QStringLiteral("fable"))
        << "the changes are written all the same";
}

// A dotfile manager's link into a repository that holds no settings file yet: the first change makes
// the file there, through the link. The new file is made beside the target and renamed over it, the
// links stay as they were, and only our own folder is made private.
TEST_F(SettingsStoreTest, ALinkWhoseTargetDoesNotExistYetIsWrittenThrough)
{
    const QString folder = QFileInfo(file).absolutePath();
    const QString repository = home.path(QStringLiteral("dotfiles/quillmoth"));
    const QString target = repository + QStringLiteral("/settings.json");
    const QString hop = home.path(QStringLiteral("links/settings.json"));
    const QString relative = QStringLiteral("../dotfiles/quillmoth/settings.json");
    const struct {
        const char* how;
        QString link;    // what the settings file's link says
        QString hopLink; // what a second link on the way says, if any
    } cases[] = {
        {"absolute", target, {}},
        {"relative to the link's folder", relative, {}},
        {"through a second, relative link", hop, relative},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        QDir(folder).removeRecursively();
        QDir(home.path(QStringLiteral("dotfiles"))).removeRecursively();
        QDir(home.path(QStringLiteral("links"))).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(repository));
        ASSERT_EQ(::chmod(QFile::encodeName(repository).constData(), 0750), 0);
        if (!each.hopLink.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(hop).absolutePath()));
            ASSERT_EQ(::symlink(QFile::encodeName(each.hopLink).constData(), QFile::encodeName(hop).constData()), 0);
        }
        ASSERT_EQ(::symlink(QFile::encodeName(each.link).constData(), QFile::encodeName(file).constData()), 0);

        const ProbeRun run = runBoundProbe(QStringLiteral("change"), file);
        EXPECT_EQ(run.output, QString());
        EXPECT_FALSE(run.log.contains(QStringLiteral("settings file"))) << run.log.toStdString();

        const QJsonObject written = readJson(target);
        EXPECT_FALSE(written.value(QStringLiteral("showOnSelection")).toBool(true));
        EXPECT_EQ(written.value(QStringLiteral("OpenAIVoice")).toString(), QStringLiteral("fable"));
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        EXPECT_EQ(modeOf(target), 0600);
        EXPECT_EQ(linkText(file), each.link);
        if (!each.hopLink.isEmpty()) {
            EXPECT_EQ(linkText(hop), each.hopLink);
        }
        EXPECT_EQ(entries(repository), QStringList{QStringLiteral("settings.json")}) << "nothing left beside it";
        EXPECT_EQ(entries(folder), QStringList{QStringLiteral("settings.json")});
        EXPECT_EQ(modeOf(repository), 0750) << "a folder outside ours keeps its mode";
        EXPECT_EQ(modeOf(folder), 0700);
    }
}

// Dotfile managers keep the settings file in a folder of their own and link it into place.
class LinkedSettingsTest : public SettingsStoreTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        writeFile(target, R"({"OpenAIAPIKey": "sk-first", "showOnSelection": true})");
        ASSERT_TRUE(QFile::link(target, file));
    }

    // Points the link at `to` in one step, as `ln -sfn` and dotfile managers do.
    void relink(const QString& to)
    {
        const QString fresh = file + QStringLiteral(".new");
        ASSERT_TRUE(QFile::link(to, fresh));
        ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()), 0);
    }

    QString target = home.path(QStringLiteral("dotfiles/quillmoth/settings.json"));
};

TEST_F(LinkedSettingsTest, AnEditOfTheLinkedFileIsTakenAndNeverReverted)
{
    const auto inPlace = [](const QString& path, const QByteArray& bytes) { writeFile(path, bytes); };
    const auto byRename = [](const QString& path, const QByteArray& bytes) {
        const QString swap = path + QStringLiteral(".swp");
        writeFile(swap, bytes);
        ASSERT_EQ(::rename(QFile::encodeName(swap).constData(), QFile::encodeName(path).constData()), 0);
    };
    const struct {
        const char* editor;
        std::function<void(const QString&, const QByteArray&)> save;
    } editors[] = {{"writes in place", inPlace}, {"replaces the file", byRename}};
    for (const auto& editor : editors) {
        SCOPED_TRACE(editor.editor);
        writeFile(target, R"({"OpenAIAPIKey": "sk-first", "showOnSelection": true})");
        SettingsStore store(file);
        ASSERT_EQ(store.get(Keys::OpenAIAPIKey), QStringLiteral("sk-first"));
        QSignalSpy changes(&store, &SettingsStore::valueChanged);

        editor.save(target, R"({"OpenAIAPIKey": "sk-edited", "showOnSelection": true})");
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return changes.contains(QVariantList{QStringLiteral("OpenAIAPIKey")}); }, 3000))
            << "announced without a read";
        store.set(Keys::showOnSelection, false); // a switch flipped in Settings

        const QJsonObject written = readJson(target);
        EXPECT_EQ(written.value(QStringLiteral("OpenAIAPIKey")).toString(), QStringLiteral("sk-edited"));
        EXPECT_FALSE(written.value(QStringLiteral("showOnSelection")).toBool(true));
        EXPECT_TRUE(QFileInfo(file).isSymLink()) << "the link stays a link";
        EXPECT_EQ(store.get(Keys::OpenAIAPIKey), QStringLiteral("sk-edited"));
    }
}

TEST_F(LinkedSettingsTest, ALinkPointedElsewhereIsFollowed)
{
    SettingsStore store(file);
    const QString other = home.path(QStringLiteral("dotfiles/other/settings.json"));
    QDir().mkpath(QFileInfo(other).absolutePath());
    writeFile(other, R"({"OpenAIAPIKey": "sk-other"})");
    QSignalSpy changes(&store, &SettingsStore::valueChanged);
    relink(other);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.contains(QVariantList{QStringLiteral("OpenAIAPIKey")}); }, 3000));
    EXPECT_EQ(store.get(Keys::OpenAIAPIKey), QStringLiteral("sk-other"));

    changes.clear();
    writeFile(other, R"({"OpenAIAPIKey": "sk-other-edited"})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.contains(QVariantList{QStringLiteral("OpenAIAPIKey")}); }, 3000))
        << "edits of the file it leads to now are seen";
    writeFile(target, R"({"OpenAIAPIKey": "sk-no-longer-linked"})");
    EXPECT_EQ(store.get(Keys::OpenAIAPIKey), QStringLiteral("sk-other-edited"));
}

// A folder on the way switched to another (a dotfile manager's "current" link): no event tells, so
// the file itself is looked at before it is written over.
TEST_F(LinkedSettingsTest, AChangeNoEventTellsIsTakenInBeforeAWrite)
{
    const QString first = home.path(QStringLiteral("dotfiles/v1"));
    const QString second = home.path(QStringLiteral("dotfiles/v2"));
    const QString current = home.path(QStringLiteral("dotfiles/current"));
    QDir().mkpath(first);
    QDir().mkpath(second);
    writeFile(first + QStringLiteral("/settings.json"), R"({"OpenAIAPIKey": "sk-v1"})");
    writeFile(second + QStringLiteral("/settings.json"), R"({"OpenAIAPIKey": "sk-v2"})");
    ASSERT_TRUE(QFile::link(first, current));
    QFile::remove(file);
    ASSERT_TRUE(QFile::link(current + QStringLiteral("/settings.json"), file));

    SettingsStore store(file);
    ASSERT_EQ(store.get(Keys::OpenAIAPIKey), QStringLiteral("sk-v1"));
    const QString swap = current + QStringLiteral(".new");
    ASSERT_TRUE(QFile::link(second, swap));
    ASSERT_EQ(::rename(QFile::encodeName(swap).constData(), QFile::encodeName(current).constData()), 0);

    store.set(Keys::showOnSelection, false);
    const QJsonObject written = readJson(second + QStringLiteral("/settings.json"));
    EXPECT_EQ(written.value(QStringLiteral("OpenAIAPIKey")).toString(), QStringLiteral("sk-v2"));
    EXPECT_FALSE(written.value(QStringLiteral("showOnSelection")).toBool(true));
    EXPECT_EQ(readJson(first + QStringLiteral("/settings.json")).value(QStringLiteral("OpenAIAPIKey")).toString(),
              QStringLiteral("sk-v1"));
}

// The link stays in a folder the user cannot write, where nothing could ever be put beside it: the
// file it leads to, which does not parse, is left as it is all the same.
TEST_F(LinkedSettingsTest, ALinkedFileThatDoesNotParseIsNeverReplaced)
{
    const QByteArray broken = "{\n    \"OpenAIAPIKey\": \"sk-in-a-broken-file\",\n}\n";
    writeFile(target, broken);
    const QString folder = QFileInfo(file).absolutePath();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);

    const ProbeRun run = runBoundProbe(QStringLiteral("change"), file);
    const QString reason = QStringLiteral("not valid JSON at line 3, column 1 (object is missing after a comma)");
    EXPECT_EQ(run.output.count(QStringLiteral("write failed: it could not be read: ") + reason + QLatin1Char('\n')), 2)
        << run.output.toStdString();
    EXPECT_EQ(run.log.count(QStringLiteral("settings file ")), 1) << "said once: " << run.log.toStdString();
    EXPECT_EQ(readFile(target), broken);
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    EXPECT_EQ(modeOf(folder), 0500);
    EXPECT_EQ(entries(QFileInfo(target).absolutePath()), QStringList{QStringLiteral("settings.json")});
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
}

TEST_F(LinkedSettingsTest, AFileMadeThroughTheLinkIsWatched)
{
    ASSERT_TRUE(QFile::remove(target));
    SettingsStore store(file);
    store.set(Keys::OpenAIVoice, QStringLiteral("alloy"));
    ASSERT_EQ(readJson(target).value(QStringLiteral("OpenAIVoice")).toString(), QStringLiteral("alloy"));
    QSignalSpy changes(&store, &SettingsStore::valueChanged);
    writeFile(target, R"({"OpenAIVoice": "nova"})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.contains(QVariantList{QStringLiteral("OpenAIVoice")}); }, 3000));
    EXPECT_EQ(store.get(Keys::OpenAIVoice), QStringLiteral("nova"));
}

// A link into a folder that is not there (a drive not mounted, a repository not cloned yet): no folder
// is made at the other end, where it could hide what comes later. The refusal names the folder and is
// logged once; the first change once it is there writes every change held, and the file is watched.
TEST_F(LinkedSettingsTest, ALinkIntoAMissingFolderIsWrittenOnceTheFolderIsThere)
{
    const QString missing = home.path(QStringLiteral("unmounted/quillmoth"));
    relink(missing + QStringLiteral("/settings.json"));
    LogCapture log;
    SettingsStore store(file);
    QSignalSpy failures(&store, &SettingsStore::writeFailed);
    store.set(Keys::OpenAIAPIKey, QStringLiteral("sk-new"));
    store.set(Keys::showOnSelection, false);
    QCoreApplication::processEvents();
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures.first().first().toString(),
              QStringLiteral("the folder ") + missing + QStringLiteral(" does not exist"));
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("unmounted"))));
    EXPECT_TRUE(QFileInfo(file).isSymLink());

    ASSERT_TRUE(QDir().mkpath(missing));
    store.set(Keys::OpenAIVoice, QStringLiteral("alloy"));
    const QJsonObject written = readJson(missing + QStringLiteral("/settings.json"));
    EXPECT_EQ(written.value(QStringLiteral("OpenAIAPIKey")).toString(), QStringLiteral("sk-new"));
    EXPECT_FALSE(written.value(QStringLiteral("showOnSelection")).toBool(true));
    EXPECT_EQ(written.value(QStringLiteral("OpenAIVoice")).toString(), QStringLiteral("alloy"));
    EXPECT_TRUE(QFileInfo(file).isSymLink());

    QSignalSpy changes(&store, &SettingsStore::valueChanged);
    writeFile(missing + QStringLiteral("/settings.json"), R"({"OpenAIAPIKey": "sk-edited"})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.contains(QVariantList{QStringLiteral("OpenAIAPIKey")}); }, 3000))
        << "announced without a read";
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
