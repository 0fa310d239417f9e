#include "platform/Paths.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Paths {

namespace {
const QString kAppFolder = QStringLiteral("QuillmothAI");

QString temporaryDirectoryPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = !runtime.isEmpty() ? runtime
                                            : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QDir(base).filePath(kAppFolder);
}

bool makePrivateFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
} // namespace

QString temporaryDirectory()
{
    const QString path = temporaryDirectoryPath();
    if (!makePrivateFolder(path)) {
        logWarning(QStringLiteral("Failed to create temporary folder ") + path);
        return {};
    }
    return path;
}

void removeTemporaryDirectory()
{
    const QString path = temporaryDirectoryPath();
    if (QFileInfo::exists(path) && !QDir(path).removeRecursively())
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
