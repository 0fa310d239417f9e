#include "platform/Paths.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace Paths {

namespace {
const QString kAppFolder = QStringLiteral("QuillmothAI");

bool makePrivateFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
} // namespace

QString temporaryDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = !runtime.isEmpty() ? runtime
                                            : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString path = QDir(base).filePath(kAppFolder);
    if (!makePrivateFolder(path)) {
        logLine(QStringLiteral("Failed to create temporary folder ") + path);
        return {};
    }
    return path;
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
