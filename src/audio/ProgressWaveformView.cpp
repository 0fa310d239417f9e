#include "audio/ProgressWaveformView.h"

#include "audio/WaveformCache.h"
#include "shared/ColorTheme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QtConcurrent/qtconcurrenttask.h>

namespace {
// Above the pool's default: the user is waiting for this waveform.
constexpr int kUserInitiatedPriority = 1;
} // namespace

ProgressWaveformView::ProgressWaveformView(const QUrl& audioURL, WaveformCache& cache, WaveformReader reader,
                                           QWidget* parent)
    : QWidget(parent)
    , m_audioURL(audioURL)
    , m_cache(cache)
    , m_reader(std::move(reader))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&m_reading, &QFutureWatcher<std::vector<float>>::finished, this, [this] {
        std::vector<float> peaks = m_reading.result();
        m_cache.insert(m_readingKey, peaks);
        if (m_readingKey == m_key)
            showPeaks(std::move(peaks));
        else
            requestPeaks(); // the size changed while the file was read
    });
}

// A reading still under way finishes on its pool thread; its result is dropped.
ProgressWaveformView::~ProgressWaveformView() = default;

void ProgressWaveformView::setProgress(double progress)
{
    m_progress = progress;
    update();
}

WaveformSettings ProgressWaveformView::settings()
{
    WaveformSettings settings;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        settings.scale = screen->devicePixelRatio();
    return settings;
}

void ProgressWaveformView::resizeEvent(QResizeEvent*)
{
    // Layouts resize a view several times in a row; read for the size they settle on.
    if (m_requestQueued)
        return;
    m_requestQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_requestQueued = false;
        requestPeaks();
    });
}

void ProgressWaveformView::requestPeaks()
{
    const int columns = waveformColumns(width(), settings());
    const QString path = m_audioURL.toLocalFile();
    const QString key = WaveformCache::keyFor(path, columns);
    if (key == m_key && m_peaks) {
        if (m_shapeSize != size())
            showPeaks(std::move(*m_peaks));
        return;
    }
    if (key == m_key && m_reading.isRunning())
        return;
    m_key = key;
    m_peaks.reset();
    if (columns == 0) {
        showPeaks({});
        return;
    }
    if (auto cached = m_cache.find(key)) {
        showPeaks(std::move(*cached));
        return;
    }
    if (m_reading.isRunning())
        return; // its result comes back to requestPeaks()
    m_readingKey = key;
    m_reading.setFuture(QtConcurrent::task([reader = m_reader, path, columns] { return reader(path, columns); })
                            .withPriority(kUserInitiatedPriority)
                            .spawn());
}

void ProgressWaveformView::showPeaks(std::vector<float> peaks)
{
    m_peaks = std::move(peaks);
    m_shapeSize = size();
    m_shape = waveformShape(*m_peaks, m_shapeSize, settings());
    update();
    emit waveformReady();
}

void ProgressWaveformView::paintEvent(QPaintEvent*)
{
    if (m_shape.isEmpty() || m_progress <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, settings().antialiased);
    // The unplayed part is drawn in the clear colour, which is to say not at all.
    painter.setClipRect(QRectF(0, 0, width() * m_progress, height()));
    painter.fillPath(m_shape, ColorTheme::accent());
}
