/*
 * Checks that Paths gives a private temporary folder under XDG_RUNTIME_DIR, falls back to one
 * under XDG_CACHE_HOME when the runtime folder or the folder inside it is not the user's alone,
 * and empties that folder on request. Each test points the environment variables at temporary
 * folders through ScopedVariable, calls Paths::temporaryDirectory, and checks the result on disk.
 * Paths::removeTemporaryDirectory is called after temporaryDirectory, with or without name
 * patterns to keep. Cases that need a file owned by another user run only as root.
 */
#include "platform/Paths.h"
#include "support/ScopedVariable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// User and group id the root-only cases give a file with chown, so that it belongs to someone
// other than the test.
constexpr uid_t kSomeoneElse = 65534; // nobody

// Uses lstat rather than stat, so a link to a folder does not count as private. The path itself
// must be a directory owned by the effective user with no group or other bits: 0700 passes, and
// 0755 fails because 0755 & 077 is 055.
bool isPrivate(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// Creates or truncates the file and writes one byte. If the file cannot be opened, a fatal failure
// is recorded and this helper returns.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(Paths, TemporaryFolderIsPrivateAndUnderTheRuntimeFolder)
{
    QTemporaryDir runtime;
    ScopedVariable variable("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString folder = Paths::temporaryDirectory();

    ASSERT_TRUE(folder.startsWith(runtime.path()));
    EXPECT_TRUE(isPrivate(folder));
}

// Another user may plant a link, or a folder of their own, where our folder belongs, or hand us a
// runtime folder that is not ours alone: none of it is used, changed or emptied, and the program
// keeps its files in a private folder under the cache folder instead.
TEST(Paths, ARuntimeFolderThatIsNotOursAloneIsLeftAlone)
{
    // Checked once so the cases that need root can be skipped below.
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        bool needsRoot;
        // Plants the trap in `scratch`, with a file in what it leads to; gives the runtime folder.
        std::function<QString(const QString& scratch)> plant;
    } cases[] = {
        {"our folder a link to another folder", false,
         [](const QString& scratch) {
             // The runtime folder is 0700, so only the link planted inside it is the trap.
             QDir().mkpath(scratch + "/runtime");
             QFile::setPermissions(scratch + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             QDir().mkpath(scratch + "/victim");
             // The folder's own name is a link to victim, so following it would put files in, or
             // empty, another folder.
             QFile::link(scratch + "/victim", scratch + "/runtime/QuillmothAI");
             return scratch + "/runtime";
         }},
        {"our folder open to others", false,
         [](const QString& scratch) {
             QDir().mkpath(scratch + "/runtime");
             QFile::setPermissions(scratch + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             ::mkdir(QFile::encodeName(scratch + "/runtime/QuillmothAI").constData(), 0777);
             ::chmod(QFile::encodeName(scratch + "/runtime/QuillmothAI").constData(), 0777);
             // The chmod after mkdir makes the folder 0777 whatever the umask is. Here and in each
             // case, scratch/victim leads to what Paths must leave alone, so the checks below can
             // read its mode and owner.
             QFile::link(scratch + "/runtime/QuillmothAI", scratch + "/victim");
             return scratch + "/runtime";
         }},
        {"our folder another user's", true,
         [](const QString& scratch) {
             // The chown on the next lines gives this folder to kSomeoneElse, which only root can
             // do.
             QDir().mkpath(scratch + "/runtime/QuillmothAI");
             QFile::setPermissions(scratch + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             ::chown(QFile::encodeName(scratch + "/runtime/QuillmothAI").constData(), kSomeoneElse, kSomeoneElse);
             QFile::link(scratch + "/runtime/QuillmothAI", scratch + "/victim");
             return scratch + "/runtime";
         }},
        {"the runtime folder a link", false,
         [](const QString& scratch) {
             // The runtime path is itself a link to elsewhere, which already holds a folder of our
             // name.
             QDir().mkpath(scratch + "/elsewhere/QuillmothAI");
             QFile::setPermissions(scratch + "/elsewhere", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             QFile::link(scratch + "/elsewhere", scratch + "/runtime");
             QFile::link(scratch + "/elsewhere/QuillmothAI", scratch + "/victim");
             return scratch + "/runtime";
         }},
        {"the runtime folder open to others", false,
         [](const QString& scratch) {
             // The 0755 chmod lets others read and enter the runtime folder, so it is not the
             // user's alone.
             QDir().mkpath(scratch + "/runtime/QuillmothAI");
             ::chmod(QFile::encodeName(scratch + "/runtime").constData(), 0755);
             QFile::link(scratch + "/runtime/QuillmothAI", scratch + "/victim");
             return scratch + "/runtime";
         }},
        {"the runtime folder another user's", true,
         [](const QString& scratch) {
             // The runtime folder itself goes to kSomeoneElse, while the folder inside it stays
             // with the test's user.
             QDir().mkpath(scratch + "/runtime/QuillmothAI");
             QFile::setPermissions(scratch + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             ::chown(QFile::encodeName(scratch + "/runtime").constData(), kSomeoneElse, kSomeoneElse);
             QFile::link(scratch + "/runtime/QuillmothAI", scratch + "/victim");
             return scratch + "/runtime";
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // These cases are skipped rather than failed when the test does not run as root.
        if (each.needsRoot && !root)
            continue; // only root makes a file another user's
        QTemporaryDir scratch;
        QTemporaryDir cache;
        const QString runtime = each.plant(scratch.path());
        // canonicalFilePath resolves every link to the real folder. An empty result means the
        // plant left nothing real behind, and the case stops.
        const QString victim = QFileInfo(scratch.path() + "/victim").canonicalFilePath();
        ASSERT_FALSE(victim.isEmpty());
        touch(victim + "/precious");
        // Mode and owner are taken before the calls, so the checks after them can show that Paths
        // changed neither.
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(victim).constData(), &before), 0);
        ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        ScopedVariable cacheVariable("XDG_CACHE_HOME", QFile::encodeName(cache.path()));

        const QString folder = Paths::temporaryDirectory();
        // Every trap leads to the same fallback: the cache folder with QuillmothAI appended.
        EXPECT_EQ(folder, cache.path() + "/QuillmothAI");
        EXPECT_TRUE(isPrivate(folder));
        // Puts a file in the fallback folder, so removal has something to empty.
        touch(folder + "/speech.mp3");
        Paths::removeTemporaryDirectory();

        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(victim).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_TRUE(QFileInfo::exists(victim + "/precious"));
        // Removal takes the fallback folder itself, while the file planted under the victim
        // survives.
        EXPECT_FALSE(QFileInfo::exists(folder)) << "our own folder is emptied and removed";
    }
}

TEST(Paths, EmptyingTheTemporaryFolderKeepsWhatItIsAskedToKeep)
{
    QTemporaryDir runtime;
    ScopedVariable variable("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString folder = Paths::temporaryDirectory();
    ASSERT_FALSE(folder.isEmpty());
    touch(folder + "/speech.mp3");
    // The colon and digit are part of the name, and the glob "remapped-keys-*" below still matches
    // it.
    touch(folder + "/remapped-keys-:7");
    QDir().mkpath(folder + "/recording");
    touch(folder + "/recording/part");

    // Entries matching a keep pattern stay, and everything else goes, including the recording
    // subfolder and its file. The folder itself remains because something in it was kept.
    Paths::removeTemporaryDirectory({QStringLiteral("remapped-keys-*")});
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"remapped-keys-:7"});

    // Called with no patterns, removal takes the folder and all it holds.
    Paths::removeTemporaryDirectory();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
