#include "base/AtomicFileWrite.h"

#include "base/LinkTarget.h"

#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

#include <cerrno>

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                           std::optional<QFileDevice::Permissions> permissions,
                                           const std::function<std::optional<QString>()>& beforeReplacing)
{
    // QSaveFile follows a link itself: its temporary file is made beside what the link leads to.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // Its own words for a missing folder at the end of a link are "Unknown error".
        const QString folder = QFileInfo(linkTarget(path)).absolutePath();
        if (!QFileInfo::exists(folder))
            return QStringLiteral("the folder %1 does not exist").arg(folder);
        return file.errorString();
    }
    if (permissions && !file.setPermissions(*permissions))
        return QStringLiteral("cannot set its permissions: ") + file.errorString();
    // Not committed, the new file is removed with `file` and the old one stays.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return file.errorString();
    if (beforeReplacing) {
        // The commit syncs too, but the wait for the disk comes before the question here, not after.
        if (::fdatasync(file.handle()) != 0)
            return qt_error_string(errno);
        if (std::optional<QString> reason = beforeReplacing())
            return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
