#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

// Puts `bytes` in place of the file at `path` whole, or leaves that file as it was: the write and
// the flush are checked before the new file takes the old one's place, since a buffered write
// reports a full disk only when it is flushed. `permissions`, when given, are the new file's. A
// symbolic link at `path` stays a link: what it leads to is replaced, or created when it does not
// exist yet, in its own folder, which must exist. `beforeReplacing`, when given, is asked once the
// new file is whole on the disk, the last moment before it takes the old one's place: a reason it
// gives leaves the old file as it is. Gives the reason of a failure; none on success. Any thread.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                           std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                                           const std::function<std::optional<QString>()>& beforeReplacing = {});
