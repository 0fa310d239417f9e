#include "base/AtomicFileWrite.h"

#include "base/LinkTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

// Names tried for the new file before giving up, each taken already by another file.
constexpr int kNameTries = 64;

QString lastError()
{
    return qt_error_string(errno);
}

mode_t unixMode(QFileDevice::Permissions permissions)
{
    const struct {
        QFileDevice::Permissions qt;
        mode_t unix;
    } bits[] = {
        {QFileDevice::ReadOwner | QFileDevice::ReadUser, S_IRUSR},
        {QFileDevice::WriteOwner | QFileDevice::WriteUser, S_IWUSR},
        {QFileDevice::ExeOwner | QFileDevice::ExeUser, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP},
        {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},
        {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto& bit : bits) {
        if (permissions & bit.qt)
            mode |= bit.unix;
    }
    return mode;
}

// The same file, not written since: a write or a truncation moves its modification time, a rename
// over it brings another inode. Its change time is left out, since a swap moves it too.
bool sameUnwritten(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The kernel or the file system does not know this kind of rename; a plain one still works.
bool renameFlagsRefused(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Puts the renames of a folder's entries on the disk. A failure costs only the order of a crash.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A new file beside the one it is to replace, written whole and synced; removed with this object
// under its name, unless kept. After a swap that name holds the old file, which goes then.
class NewFile {
public:
    explicit NewFile(const QString& target)
        : m_target(QFile::encodeName(target))
        , m_folder(QFile::encodeName(QFileInfo(target).absolutePath()))
    {
    }
    ~NewFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    const QByteArray& name() const { return m_name; }
    const QByteArray& target() const { return m_target; }
    const QByteArray& folder() const { return m_folder; }
    // Its name no longer holds anything to remove.
    void keep() { m_name.clear(); }
    // What its name holds goes now.
    void remove()
    {
        ::unlink(m_name.constData());
        m_name.clear();
    }

    std::optional<QString> write(const QByteArray& bytes, std::optional<mode_t> mode)
    {
        if (std::optional<QString> failure = create())
            return failure;
        if (mode && ::fchmod(m_fd, *mode) != 0)
            return QStringLiteral("cannot set its permissions: ") + lastError();
        for (qsizetype written = 0; written < bytes.size();) {
            const ssize_t step = ::write(m_fd, bytes.constData() + written, size_t(bytes.size() - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step < 0)
                return lastError();
            written += step;
        }
        // A new file: its size changed, so its inode goes to the disk with the data, mode included.
        if (::fdatasync(m_fd) != 0)
            return lastError();
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            return lastError();
        return std::nullopt;
    }

private:
    std::optional<QString> create()
    {
        // Made for every one to read and write but for the umask, as the program makes any file.
        for (int attempt = 0; attempt < kNameTries; ++attempt) {
            m_name = m_target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            m_fd = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0)
                return std::nullopt;
            const int error = errno;
            m_name.clear();
            if (error == ENOENT && !QFileInfo::exists(QFile::decodeName(m_folder)))
                return QStringLiteral("the folder %1 does not exist").arg(QFile::decodeName(m_folder));
            if (error != EEXIST)
                return qt_error_string(error);
        }
        return qt_error_string(EEXIST);
    }

    QByteArray m_target;
    QByteArray m_folder;
    QByteArray m_name;
    int m_fd = -1;
};

// The old file as it is now, or why it cannot be replaced; `nullopt` status when there is none.
std::optional<QString> lookAtOld(const QByteArray& target, std::optional<struct stat>& status)
{
    struct stat now {};
    if (::stat(target.constData(), &now) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return lastError();
    }
    if (S_ISDIR(now.st_mode))
        return qt_error_string(EISDIR);
    if (::access(target.constData(), W_OK) != 0)
        return QStringLiteral("Existing file %1 is not writable").arg(QFile::decodeName(target));
    status = now;
    return std::nullopt;
}

// Writes the new file, with the old one's permissions unless others are given.
std::optional<QString> writeBeside(NewFile& file, const QByteArray& bytes,
                                   std::optional<QFileDevice::Permissions> permissions)
{
    std::optional<struct stat> old;
    if (std::optional<QString> failure = lookAtOld(file.target(), old))
        return failure;
    std::optional<mode_t> mode;
    if (permissions)
        mode = unixMode(*permissions);
    else if (old)
        mode = old->st_mode & 0777;
    return file.write(bytes, mode);
}

std::optional<QString> renameOver(NewFile& file)
{
    if (::rename(file.name().constData(), file.target().constData()) != 0)
        return lastError();
    file.keep();
    syncFolder(file.folder());
    return std::nullopt;
}

} // namespace

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                           std::optional<QFileDevice::Permissions> permissions)
{
    NewFile file(linkTarget(path));
    if (std::optional<QString> failure = writeBeside(file, bytes, permissions))
        return failure;
    return renameOver(file);
}

GuardedFileWrite writeFileUnlessChanged(const QString& path, const QByteArray& bytes,
                                        std::optional<QFileDevice::Permissions> permissions,
                                        const std::function<bool()>& changedSinceRead)
{
    const GuardedFileWrite gaveWay{QStringLiteral("it kept changing while it was written"), true};
    NewFile file(linkTarget(path));
    if (std::optional<QString> failure = writeBeside(file, bytes, permissions))
        return {failure};
    // Looked at before the question: whatever comes after it shows in the comparison below.
    std::optional<struct stat> old;
    if (std::optional<QString> failure = lookAtOld(file.target(), old))
        return {failure};
    if (changedSinceRead())
        return gaveWay;
    const char* name = file.name().constData();
    const char* target = file.target().constData();
    if (!old) {
        // None to swap with: one made meanwhile is another program's.
        if (::renameat2(AT_FDCWD, name, AT_FDCWD, target, RENAME_NOREPLACE) == 0) {
            file.keep();
            syncFolder(file.folder());
            return {};
        }
        if (errno == EEXIST)
            return gaveWay;
        if (!renameFlagsRefused(errno))
            return {lastError()};
        return {renameOver(file)};
    }
    if (::renameat2(AT_FDCWD, name, AT_FDCWD, target, RENAME_EXCHANGE) != 0) {
        if (!renameFlagsRefused(errno))
            return {lastError()};
        return {renameOver(file)};
    }
    // The old file is under the new one's name now, and an editor that opened it before the swap
    // writes there: it is looked at once the swap is on the disk, which gives such an editor time to
    // show, and goes back in place when it was written.
    syncFolder(file.folder());
    struct stat swapped {};
    if (::stat(name, &swapped) != 0 || !sameUnwritten(swapped, *old)) {
        if (::renameat2(AT_FDCWD, name, AT_FDCWD, target, RENAME_EXCHANGE) != 0) {
            const QString reason = QStringLiteral("it changed while it was replaced, and could not be put back "
                                                  "from %1: %2")
                                       .arg(QFile::decodeName(name), lastError());
            file.keep(); // it holds the other program's file
            return {reason};
        }
        return gaveWay;
    }
    file.remove();
    return {};
}
