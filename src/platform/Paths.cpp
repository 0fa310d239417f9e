#include "platform/Paths.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace Paths {

namespace {
const QString kAppFolder = QStringLiteral("QuillmothAI");

// A real folder (not a link to one) of this user's, closed to everyone else: what we may fill, change
// and empty. Anything else there may have been planted, and is left alone.
bool isPrivateFolder(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The program's folder under `base`, made when missing (and `create`); empty when it is not private.
QString privateFolderIn(const QString& base, bool create)
{
    const QString path = QDir(base).filePath(kAppFolder);
    const bool exists = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    if (create && !exists && QDir().mkpath(base))
        ::mkdir(QFile::encodeName(path).constData(), S_IRWXU);
    if (isPrivateFolder(path))
        return path;
    if (create && exists)
        logWarning(QStringLiteral("Not using ") + path + QStringLiteral(": not a private folder of this user's"));
    return {};
}

// Under $XDG_RUNTIME_DIR when it is a folder of the user's alone (no link, no one else's, closed to
// others); else under the cache folder.
QString temporaryDirectoryPath(bool create)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString path = isPrivateFolder(runtime) ? privateFolderIn(runtime, create) : QString();
        if (!path.isEmpty())
            return path;
        if (create && !isPrivateFolder(runtime))
            logWarning(QStringLiteral("Not using XDG_RUNTIME_DIR ") + runtime
                       + QStringLiteral(": not a private folder of this user's"));
    }
    return privateFolderIn(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), create);
}
} // namespace

QString temporaryDirectory()
{
    const QString path = temporaryDirectoryPath(true);
    if (path.isEmpty())
        logWarning(QStringLiteral("Failed to create a private temporary folder"));
    return path;
}

void removeTemporaryDirectory(const QStringList& kept)
{
    const QString path = temporaryDirectoryPath(false);
    if (path.isEmpty())
        return;
    bool removed = true;
    bool keptAny = false;
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                           | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (QDir::match(kept, entry.fileName())) {
            keptAny = true;
            continue;
        }
        const bool folder = entry.isDir() && !entry.isSymLink();
        removed = (folder ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath())) && removed;
    }
    if (!removed || (!keptAny && !QDir().rmdir(path)))
        logWarning(QStringLiteral("Failed to remove temporary folder ") + path);
}

QString documentsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString configDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(kAppFolder);
}

QString dataDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(kAppFolder);
}

} // namespace Paths
