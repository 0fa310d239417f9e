#pragma once

#include <QDateTime>
#include <QString>

// Tells whether one file was created, replaced, written or removed since the last question, without
// reading it: inotify on its folder, drained without blocking. Falls back to comparing the file's
// modification time when inotify is unavailable.
class FileChangeWatch {
public:
    explicit FileChangeWatch(const QString& filePath);
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch&) = delete;
    FileChangeWatch& operator=(const FileChangeWatch&) = delete;

    // True when the file changed since the previous call (or since construction).
    bool takeChanged();

    // The descriptor that becomes readable on a change, for an event-loop notifier; -1 without inotify.
    int descriptor() const { return m_fd; }

private:
    bool drainEvents();
    QDateTime currentStamp() const;

    QString m_filePath;
    QByteArray m_fileName;
    int m_fd = -1;
    QDateTime m_stamp;
};
