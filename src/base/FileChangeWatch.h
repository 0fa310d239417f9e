#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <cerrno>

// Tells whether one file was created, replaced, written or removed since the last question, without
// reading it: inotify on its folder, drained without blocking. A file that is a symbolic link (as
// dotfile managers make them) is watched in the folder of what it leads to as well, followed again
// whenever the link itself changes. Falls back to comparing the file's status when inotify is
// unavailable.
class FileChangeWatch {
public:
    explicit FileChangeWatch(const QString& filePath);
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch&) = delete;
    FileChangeWatch& operator=(const FileChangeWatch&) = delete;

    // True when the file changed since the previous call (or since construction), as the events tell.
    bool takeChanged();
    // The same, and true also when the file is no longer the one seen at the last change, or can no
    // longer be looked at: for the moment before it is written over, where a missed event would cost
    // an edit. The folder a link leads to, when it could not be watched, is tried again first.
    bool takeChangedLooking();
    // True when the file is no longer as it was seen at the last look, without taking the change: for
    // the last moment before the file is replaced.
    bool changedSinceLook() const;

    // The descriptor that becomes readable on a change, for an event-loop notifier; -1 without inotify.
    int descriptor() const { return m_fd; }

private:
    struct Stamp {
        // 0 when the file is there, else why it is not seen: a file gone (ENOENT) is not one that can
        // no longer be looked at (EACCES: a folder on the way lost its search bit).
        int lookError = ENOENT;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
    };

    bool drainEvents();
    void followLink();
    static bool sameStamp(const Stamp& a, const Stamp& b);
    Stamp currentStamp() const;
    bool stampChanged();

    QString m_filePath;
    QByteArray m_fileName;
    int m_fd = -1;
    int m_folderWatch = -1;
    // The folder of what the path leads to in the end (the path's own folder when it is no link).
    int m_targetWatch = -1;
    QByteArray m_targetName;
    Stamp m_stamp;
};
