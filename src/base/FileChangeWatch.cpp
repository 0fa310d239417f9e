#include "base/FileChangeWatch.h"

#include <QFileInfo>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FileChangeWatch::FileChangeWatch(const QString& filePath)
    : m_filePath(filePath)
    , m_fileName(QFileInfo(filePath).fileName().toLocal8Bit())
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) {
        const QByteArray folder = QFileInfo(filePath).absolutePath().toLocal8Bit();
        // Completed writes and renames only: a half-written file must never be read.
        const uint32_t mask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
        if (inotify_add_watch(m_fd, folder.constData(), mask) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    m_stamp = currentStamp();
}

FileChangeWatch::~FileChangeWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileChangeWatch::takeChanged()
{
    if (m_fd >= 0)
        return drainEvents();
    const QDateTime stamp = currentStamp();
    const bool changed = stamp != m_stamp;
    m_stamp = stamp;
    return changed;
}

bool FileChangeWatch::drainEvents()
{
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0 && std::strcmp(event->name, m_fileName.constData()) == 0)
                changed = true;
            if (event->mask & IN_Q_OVERFLOW)
                changed = true;
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return changed;
}

QDateTime FileChangeWatch::currentStamp() const
{
    QFileInfo info(m_filePath);
    return info.exists() ? info.lastModified() : QDateTime();
}
