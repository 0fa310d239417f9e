#include "base/FileChangeWatch.h"

#include "base/LinkTarget.h"

#include <QFileInfo>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// Completed writes and renames only: a half-written file must never be read. A link is made whole
// in one step, so its creation counts too (below).
constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE;

bool isSymLink(const QString& path)
{
    struct stat status {};
    return ::lstat(path.toLocal8Bit().constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
} // namespace

bool FileChangeWatch::sameStamp(const Stamp& a, const Stamp& b)
{
    return a.lookError == b.lookError && a.device == b.device && a.inode == b.inode && a.size == b.size
        && sameTime(a.modified, b.modified) && sameTime(a.changed, b.changed);
}

FileChangeWatch::FileChangeWatch(const QString& filePath)
    : m_filePath(filePath)
    , m_fileName(QFileInfo(filePath).fileName().toLocal8Bit())
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) {
        const QByteArray folder = QFileInfo(filePath).absolutePath().toLocal8Bit();
        m_folderWatch = inotify_add_watch(m_fd, folder.constData(), kMask);
        if (m_folderWatch < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    followLink();
    m_stamp = currentStamp();
}

FileChangeWatch::~FileChangeWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Watches the folder of what the path now leads to, in place of the one it led to before. One folder
// has one watch: adding it again gives the same descriptor.
void FileChangeWatch::followLink()
{
    if (m_fd < 0)
        return;
    const QString target = linkTarget(m_filePath);
    const int previous = m_targetWatch;
    m_targetName = QFileInfo(target).fileName().toLocal8Bit();
    m_targetWatch = inotify_add_watch(m_fd, QFileInfo(target).absolutePath().toLocal8Bit().constData(), kMask);
    if (previous >= 0 && previous != m_targetWatch && previous != m_folderWatch)
        inotify_rm_watch(m_fd, previous);
}

bool FileChangeWatch::takeChanged()
{
    if (m_fd < 0)
        return stampChanged();
    const bool changed = drainEvents();
    if (changed)
        m_stamp = currentStamp();
    return changed;
}

bool FileChangeWatch::takeChangedLooking()
{
    // That folder may have come since (a repository cloned, a drive mounted): the write that follows
    // may make the file there.
    if (m_targetWatch < 0)
        followLink();
    const bool changed = takeChanged();
    return stampChanged() || changed;
}

bool FileChangeWatch::drainEvents()
{
    bool changed = false;
    bool relinked = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                changed = relinked = true;
                continue;
            }
            if (event->len == 0)
                continue;
            const bool path = event->wd == m_folderWatch && std::strcmp(event->name, m_fileName.constData()) == 0;
            const bool target = event->wd == m_targetWatch && std::strcmp(event->name, m_targetName.constData()) == 0;
            if (!path && !target)
                continue;
            // A new file is written after it is created; a new link at the path is whole at once.
            if ((event->mask & IN_CREATE) && !(path && isSymLink(m_filePath)))
                continue;
            changed = true;
            // The path itself was replaced or removed: it may lead elsewhere now.
            relinked = relinked || path;
        }
    }
    if (relinked)
        followLink();
    return changed;
}

FileChangeWatch::Stamp FileChangeWatch::currentStamp() const
{
    struct stat status {};
    if (::stat(m_filePath.toLocal8Bit().constData(), &status) != 0)
        return {errno};
    return {0, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

bool FileChangeWatch::changedSinceLook() const
{
    return !sameStamp(currentStamp(), m_stamp);
}

bool FileChangeWatch::stampChanged()
{
    const Stamp now = currentStamp();
    const bool changed = !sameStamp(now, m_stamp);
    m_stamp = now;
    return changed;
}
