#include "shared/SettingsFileReading.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Far more than any settings file holds; a file past it is not ours to load.
constexpr qsizetype kLargestFile = 4 * 1024 * 1024;

// "line L, column C" of the character where the parser stopped: Qt's offset is a byte past it. The
// column counts characters, as an editor does.
QString placeOf(const QByteArray& bytes, qsizetype offset)
{
    const qsizetype at = std::clamp<qsizetype>(offset - 1, 0, bytes.size());
    const qsizetype lineStart = at == 0 ? 0 : bytes.lastIndexOf('\n', at - 1) + 1;
    int column = 1;
    for (qsizetype i = lineStart; i < at; ++i) {
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) // not a UTF-8 continuation byte
            ++column;
    }
    return QStringLiteral("line %1, column %2").arg(bytes.first(at).count('\n') + 1).arg(column);
}

SettingsFileReading failed(const QString& reason)
{
    return {{}, reason};
}

// Reads at most `limit` bytes of `fd`, which held `expected` when looked at; false on a read error,
// with errno set. The buffer outgrows `expected` only for a file that has grown since.
bool readUpTo(int fd, qsizetype expected, qsizetype limit, QByteArray& bytes)
{
    bytes.resize(std::clamp<qsizetype>(expected + 1, 1, limit));
    qsizetype filled = 0;
    while (filled < limit) {
        if (filled == bytes.size())
            bytes.resize(std::min(2 * bytes.size(), limit));
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return true;
}

} // namespace

SettingsFileReading readSettingsFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a named pipe waits for a writer, a device may never end.
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return errno == ENOENT ? SettingsFileReading{} : failed(qt_error_string(errno));
    if (!S_ISREG(status.st_mode))
        return failed(QStringLiteral("not a regular file"));
    // Without waiting, should it have been swapped for a pipe since.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? SettingsFileReading{} : failed(qt_error_string(errno));
    QByteArray bytes;
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const bool read = regular && readUpTo(fd, qsizetype(status.st_size), kLargestFile + 1, bytes);
    const int readError = errno;
    ::close(fd);
    if (!regular)
        return failed(QStringLiteral("not a regular file"));
    if (!read)
        return failed(qt_error_string(readError));
    if (bytes.size() > kLargestFile)
        return failed(QStringLiteral("larger than %1 MiB").arg(kLargestFile / (1024 * 1024)));
    if (bytes.trimmed().isEmpty())
        return {{}, QStringLiteral("the file is empty"), true};

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return failed(QStringLiteral("not valid JSON at ") + placeOf(bytes, error.offset) + QStringLiteral(" (")
                      + error.errorString() + QLatin1Char(')'));
    if (!document.isObject())
        return failed(QStringLiteral("not a JSON object"));
    return {document.object(), {}};
}
