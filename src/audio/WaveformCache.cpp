/*
 * Keys peak vectors by file version and column count, and holds them in a QCache limited to 32
 * entries of cost 1, which evicts old entries as new ones arrive.
 */
#include "audio/WaveformCache.h"

#include <QDateTime>
#include <QFileInfo>

QString WaveformCache::keyFor(const QString& path, int columns)
{
    const QFileInfo info(path);
    // Path, size and modification time in milliseconds, so rewriting the file changes the key.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(columns);
}

std::optional<std::vector<float>> WaveformCache::find(const QString& key) const
{
    // Returns a copy, because QCache may delete its object on a later insert.
    if (const auto* peaks = m_entries.object(key))
        return *peaks;
    return std::nullopt;
}

void WaveformCache::insert(const QString& key, std::vector<float> peaks)
{
    // QCache takes ownership of the new vector.
    m_entries.insert(key, new std::vector<float>(std::move(peaks)));
}
