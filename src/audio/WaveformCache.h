#pragma once

#include <QCache>
#include <QString>

#include <optional>
#include <vector>

// Peaks already read, per version of a file and column count, shared by every waveform view so that
// a waveform is read once however often it is drawn. GUI thread only.
class WaveformCache {
public:
    // The key of a file as it is now: a file rewritten under the same name gets a new key.
    static QString keyFor(const QString& path, int columns);

    std::optional<std::vector<float>> find(const QString& key) const;
    void insert(const QString& key, std::vector<float> peaks);

private:
    QCache<QString, std::vector<float>> m_entries{32};
};
