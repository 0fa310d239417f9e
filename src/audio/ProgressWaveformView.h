#pragma once

#include "audio/WaveformCache.h"
#include "audio/WaveformPeaks.h"
#include "audio/WaveformShape.h"

#include <QFutureWatcher>
#include <QPainterPath>
#include <QUrl>
#include <QWidget>

#include <optional>

// The waveform of a speech file, drawn in the accent colour as far as the file has played. The file
// is read off the GUI thread, once per file and size; a change of progress only moves the edge.
class ProgressWaveformView : public QWidget {
    Q_OBJECT
public:
    ProgressWaveformView(const QUrl& audioURL, WaveformCache& cache, WaveformReader reader = &readWaveformPeaks,
                         QWidget* parent = nullptr);
    ~ProgressWaveformView() override;

    const QUrl& audioURL() const { return m_audioURL; }
    double progress() const { return m_progress; }
    void setProgress(double progress);

    // The shape for the present size; empty until the file has been read.
    const QPainterPath& waveform() const { return m_shape; }

signals:
    void waveformReady();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static WaveformSettings settings();
    void requestPeaks();
    void showPeaks(std::vector<float> peaks);

    QUrl m_audioURL;
    WaveformCache& m_cache;
    WaveformReader m_reader;
    double m_progress = 0;
    QString m_key; // the file version and column count the shape is, or will be, made for
    std::optional<std::vector<float>> m_peaks;
    QSize m_shapeSize;
    QPainterPath m_shape;
    QFutureWatcher<std::vector<float>> m_reading;
    QString m_readingKey;
    bool m_requestQueued = false;
};
