#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

// Puts `bytes` in place of the file at `path` whole, or leaves that file as it was: the write and
// the sync are checked before the new file takes the old one's place, since a buffered write
// reports a full disk only when it is flushed. The new file is made beside the old one and never
// left behind. `permissions`, when given, are the new file's; else it keeps the old one's. A
// symbolic link at `path` stays a link: what it leads to is replaced, or created when it does not
// exist yet, in its own folder, which must exist. Gives the reason of a failure; none on success.
// Any thread.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                           std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// How a write over a file that other programs write too ended.
struct GuardedFileWrite {
    // Why the old file was left as it is; none when the new one took its place.
    std::optional<QString> failure;
    // The old file was left because another program changed it while this one was written.
    bool gaveWay = false;
};

// The same, for a file another program may write at the same time (an editor saving a hand edit):
// the write gives way to it. `changedSinceRead` is asked once the new file is whole on the disk,
// the last moment before the swap; true leaves the old file. Then the two files change places in
// one step, and the old one, still there under the new one's name, is looked at once the swap is on
// the disk: written or replaced since the question (by an editor that had opened it before the
// swap), it changes places back. On a file system that cannot swap two files, the new one is
// renamed over the old after the question.
GuardedFileWrite writeFileUnlessChanged(const QString& path, const QByteArray& bytes,
                                        std::optional<QFileDevice::Permissions> permissions,
                                        const std::function<bool()>& changedSinceRead);
