#include "audio/playback/SinkAudioEngine.h"

#include "platform/Log.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>

#include <algorithm>

namespace {
constexpr int kDrainCheckMs = 20;
// The data ends before the device has played it; a device whose position stands still this long
// plays no more.
constexpr int kMaxStillChecks = 2000 / kDrainCheckMs;

QString describe(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("the audio device could not be opened");
    case QAudio::IOError:
        return QStringLiteral("the audio device stopped taking data");
    case QAudio::UnderrunError:
        return QStringLiteral("audio data ran short");
    case QAudio::FatalError:
        return QStringLiteral("the audio device failed");
    case QAudio::NoError:
        break;
    }
    return QStringLiteral("unknown error");
}
} // namespace

std::unique_ptr<AudioEngine> SinkAudioEngine::open(const QString& path, QString* error)
{
    auto file = Mpg123File::open(path, Mpg123File::Output::Int16, error);
    if (!file)
        return nullptr;
    return std::unique_ptr<AudioEngine>(new SinkAudioEngine(std::move(file)));
}

std::unique_ptr<AudioEngine> openAudioEngine(const QString& path, QString* error)
{
    return SinkAudioEngine::open(path, error);
}

SinkAudioEngine::SinkAudioEngine(std::unique_ptr<Mpg123File> file)
    : m_file(std::move(file))
    , m_stream(*m_file)
{
    m_drainTimer.setInterval(kDrainCheckMs);
    QObject::connect(&m_drainTimer, &QTimer::timeout, &m_drainTimer, [this] { checkDrained(); });
}

// The audio stops now. QAudioSink's destructor runs the event loop (the PulseAudio back end does):
// run inside another destructor or a deferred delete, it would let pending deletes take objects
// from under that one's feet. The stopped sink is deleted on a turn of its own instead.
SinkAudioEngine::~SinkAudioEngine()
{
    if (!m_sink)
        return;
    m_sink->stop();
    QObject::disconnect(m_sink.get(), nullptr, nullptr, nullptr);
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [sink = m_sink.release()] { delete sink; }, Qt::QueuedConnection);
}

bool SinkAudioEngine::createSink()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        logWarning(QStringLiteral("Audio output unavailable: no audio device"));
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(m_file->sampleRate());
    format.setChannelCount(m_file->channels());
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        logWarning(QStringLiteral("Audio output unavailable: %1 does not play %2 Hz audio")
                       .arg(device.description())
                       .arg(m_file->sampleRate()));
        return false;
    }
    m_sink = std::make_unique<QAudioSink>(device, format);
    QObject::connect(m_sink.get(), &QAudioSink::stateChanged, m_sink.get(),
                     [this](QAudio::State state) { onSinkStateChanged(state); });
    return true;
}

bool SinkAudioEngine::play()
{
    switch (m_state) {
    case State::Playing:
        return true;
    case State::Paused:
        m_sink->resume();
        m_state = State::Playing;
        m_drainTimer.start();
        return true;
    case State::Stopped:
        break;
    }
    if (!m_sink && !createSink())
        return false;
    return startSink();
}

bool SinkAudioEngine::startSink()
{
    m_stream.restart();
    m_stillChecks = 0;
    m_lastPlayed = -1;
    m_sink->start(&m_stream);
    if (m_sink->state() == QAudio::StoppedState) {
        logWarning(QStringLiteral("Audio output failed: ") + describe(m_sink->error()));
        return false;
    }
    m_state = State::Playing;
    m_drainTimer.start();
    return true;
}

void SinkAudioEngine::stopSink()
{
    m_drainTimer.stop();
    m_state = State::Stopped; // set first: our own stop is no failure for the state handler
    if (m_sink)
        m_sink->stop();
}

void SinkAudioEngine::pause()
{
    if (m_state != State::Playing)
        return;
    m_sink->suspend();
    m_state = State::Paused;
    m_drainTimer.stop();
}

double SinkAudioEngine::currentTime() const
{
    if (m_state == State::Stopped || !m_sink)
        return m_startTime;
    return std::min(duration(), m_startTime + double(m_sink->processedUSecs()) / 1e6);
}

void SinkAudioEngine::setCurrentTime(double seconds)
{
    const double target = std::clamp(seconds, 0.0, duration());
    const bool wasPlaying = m_state == State::Playing;
    stopSink();
    m_file->seek(qint64(target * m_file->sampleRate()));
    m_startTime = target;
    // A paused engine stays stopped at the new place; play() starts the sink from there.
    if (wasPlaying)
        startSink();
}

void SinkAudioEngine::onSinkStateChanged(QAudio::State state)
{
    if (m_state != State::Playing)
        return;
    if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
        logWarning(QStringLiteral("Audio output failed: ") + describe(m_sink->error()));
        m_startTime = currentTime();
        m_drainTimer.stop();
        m_state = State::Stopped;
    }
}

// Polled while playing rather than waiting for the sink to turn idle at the end: after an underrun
// it is idle already, and the end of the data changes its state no more.
void SinkAudioEngine::checkDrained()
{
    if (m_state != State::Playing || !m_stream.atEnd())
        return;
    const qint64 bytesPerSecond = qint64(m_file->bytesPerFrame()) * m_file->sampleRate();
    const qint64 deliveredUSecs = m_stream.deliveredBytes() * 1'000'000 / bytesPerSecond;
    const qint64 played = m_sink->processedUSecs();
    m_stillChecks = played == m_lastPlayed ? m_stillChecks + 1 : 0;
    m_lastPlayed = played;
    if (played >= deliveredUSecs || m_stillChecks > kMaxStillChecks)
        finish();
}

void SinkAudioEngine::finish()
{
    stopSink();
    m_file->seek(0);
    m_startTime = 0;
    reportFinished(true);
}
