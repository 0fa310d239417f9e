/*
 * Records the audio input into an AAC file in an MP4 container through a GStreamer pipeline that
 * prepare builds and opens to PAUSED, and record sets playing. A pad probe after the caps filter
 * sees each buffer on a streaming thread. Through the mutex-guarded Samples it shares with the
 * recorder, the probe counts frames, sums squares for the meters, and drops buffers while paused
 * or stopping, so pausing never stops the pipeline. updateMeters, polled by the owner, turns those
 * sums into decibels and collects bus errors. stop hands the pipeline to a pool thread that ends
 * the stream, waits for the file to close and posts `finished` to the main queue.
 */
#include "platform/gst/GstAudioFileRecorder.h"

#include "base/MainQueue.h"
#include "platform/Log.h"

#include <QFile>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

// The meters' floor in decibels, used for silence and as the lower clamp of any level.
constexpr float kSilence = -160.0f;
// Our own pipeline finishing the file: encoder, muxer and file writes, no other program.
constexpr GstClockTime kFinishTimeout = 5 * GST_SECOND;

// Steps the encoder quality into a bit rate in bits per second. For example, 80 gives 96000, 100
// gives 128000, and anything under 64 gives 64000.
int bitrateFor(int quality)
{
    if (quality >= 96)
        return 128000;
    if (quality >= 64)
        return 96000;
    return 64000;
}

QString messageOf(GstMessage* message)
{
    GError* error = nullptr;
    // The parsed error belongs to the caller, and g_clear_error frees it and nulls the pointer.
    gst_message_parse_error(message, &error, nullptr);
    const QString text = QString::fromUtf8(error ? error->message : "unknown error");
    g_clear_error(&error);
    return text;
}

} // namespace

std::unique_ptr<GstAudioFileRecorder>
GstAudioFileRecorder::prepare(const QString& path, const AudioRecorderSettings& settings, QString* error)
{
    const int sampleRate = int(settings.sampleRate);
    const int channels = settings.numberOfChannels;
    // Checked before any element exists, so this failure leaves nothing to release.
    if (sampleRate <= 0 || channels <= 0) {
        *error = QStringLiteral("no sample rate or channels");
        return nullptr;
    }

    struct Stage {
        const char* factory;
        GstElement* element;
    };
    // Listed in link order. The indices read below (3 for the filter, 4 for the encoder, 6 for the
    // sink) depend on this order.
    Stage stages[] = {{"pulsesrc", nullptr},   {"audioconvert", nullptr}, {"audioresample", nullptr},
                      {"capsfilter", nullptr}, {"voaacenc", nullptr},     {"mp4mux", nullptr},
                      {"filesink", nullptr}};
    GstElement* pipeline = gst_pipeline_new("recording");
    for (Stage& stage : stages) {
        stage.element = gst_element_factory_make(stage.factory, nullptr);
        if (!stage.element) {
            *error = QStringLiteral("the GStreamer element %1 is not installed").arg(QLatin1String(stage.factory));
            // Unreffing the pipeline also releases every element already added to it.
            gst_object_unref(pipeline);
            return nullptr;
        }
        gst_bin_add(GST_BIN(pipeline), stage.element);
    }
    GstElement* const filter = stages[3].element;
    GstElement* const encoder = stages[4].element;
    GstElement* const sink = stages[6].element;

    // Fixing signed 16-bit little-endian interleaved samples lets the probe read each buffer as
    // qint16 frames of `channels` values.
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout", G_TYPE_STRING,
                                        "interleaved", "rate", G_TYPE_INT, sampleRate, "channels", G_TYPE_INT, channels,
                                        nullptr);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    g_object_set(encoder, "bitrate", bitrateFor(settings.encoderAudioQuality), nullptr);
    QFile::remove(path);
    g_object_set(sink, "location", QFile::encodeName(path).constData(), nullptr);

    bool linked = true;
    // Linking stops at the first pair that does not fit.
    for (std::size_t i = 0; linked && i + 1 < std::size(stages); ++i)
        linked = gst_element_link(stages[i].element, stages[i + 1].element);

    // From here on, the recorder owns the pipeline. Each failure return below destroys the
    // recorder, and its destructor's stop tears the pipeline down.
    std::unique_ptr<GstAudioFileRecorder> recorder(new GstAudioFileRecorder(pipeline, encoder, sampleRate, channels));
    if (!linked) {
        *error = QStringLiteral("the recording elements do not fit together");
        return nullptr;
    }
    GstPad* samples = gst_element_get_static_pad(filter, "src");
    // The probe gets its own heap copy of the shared pointer, freed by the destroy callback when
    // the probe goes. Samples therefore outlives the recorder while a pool thread is still ending
    // the pipeline.
    gst_pad_add_probe(samples, GST_PAD_PROBE_TYPE_BUFFER, &GstAudioFileRecorder::onSamples,
                      new std::shared_ptr<Samples>(recorder->m_samples),
                      [](gpointer shared) { delete static_cast<std::shared_ptr<Samples>*>(shared); });
    gst_object_unref(samples);

    // Opens the input and the file; a live input captures only once playing.
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        *error = recorder->takeError();
        // The bus's own error is preferred, and the generic text is used only when the bus held
        // none.
        if (error->isEmpty())
            *error = QStringLiteral("the audio input could not be opened");
        return nullptr;
    }
    return recorder;
}

// Every meter starts at the floor, so the meters read silence until an update has metered samples.
GstAudioFileRecorder::GstAudioFileRecorder(GstElement* pipeline, GstElement* encoder, int sampleRate, int channels)
    : m_pipeline(pipeline)
    , m_encoder(encoder)
    , m_sampleRate(sampleRate)
    , m_averagePower(channels, kSilence)
    , m_samples(std::make_shared<Samples>(channels))
{
}

GstAudioFileRecorder::Samples::Samples(int channels)
    : channels(channels)
    , squares(channels, 0.0)
{
}

GstAudioFileRecorder::~GstAudioFileRecorder()
{
    // Nothing is told when the pipeline is finished, since no callback is given.
    stop({});
}

bool GstAudioFileRecorder::record()
{
    // A bus error found by updateMeters, or an earlier failure to play, makes every later call
    // fail.
    if (m_failed || !m_pipeline)
        return false;
    {
        std::lock_guard lock(m_samples->mutex);
        // Cleared before playing so the first buffers are kept. After a pause this alone resumes
        // recording, since the pipeline never left PLAYING.
        m_samples->dropping = false;
    }
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        m_failed = true;
        return false;
    }
    m_playing = true;
    return true;
}

void GstAudioFileRecorder::pause()
{
    // Pausing only makes the probe drop buffers. They reach neither the file nor the frame count,
    // so currentTime stands still.
    std::lock_guard lock(m_samples->mutex);
    m_samples->dropping = true;
}

void GstAudioFileRecorder::stop(std::function<void()> finished)
{
    bool flowing = false;
    {
        std::lock_guard lock(m_samples->mutex);
        m_samples->dropping = true;
        // Whether the probe ever kept a frame decides below where the end of stream is sent.
        flowing = m_samples->frames > 0;
    }
    // Taking the pointer makes a second stop, such as the destructor's after an explicit one, find
    // no pipeline and only post `finished`.
    GstElement* const pipeline = std::exchange(m_pipeline, nullptr);
    // A pipeline that never played, or that failed, gets no end of stream and goes straight to
    // NULL.
    const bool ending = m_playing && !m_failed;
    m_playing = false;
    if (!pipeline) {
        if (finished)
            MainQueue::post(std::move(finished));
        return;
    }
    GstElement* const encoder = m_encoder;
    // The end may wait on the input, the sound server, and the muxer writes the file's index: all of
    // it off the GUI thread. The pipeline's own reference keeps the encoder.
    QThreadPool::globalInstance()->start([pipeline, encoder, ending, flowing, finished = std::move(finished)] {
        if (ending) {
            // Once samples flow, the end is sent past the input, which may be waiting on the sound
            // server. Before, only the input can start the stream that the end closes.
            GstEvent* end = gst_event_new_eos();
            if (flowing) {
                GstPad* encoderInput = gst_element_get_static_pad(encoder, "sink");
                gst_pad_send_event(encoderInput, end);
                gst_object_unref(encoderInput);
            } else {
                gst_element_send_event(pipeline, end);
            }
            GstBus* bus = gst_element_get_bus(pipeline);
            // The wait is bounded, so a pipeline that neither ends nor fails cannot hold the pool
            // thread. A timeout or an error still goes on to NULL.
            GstMessage* done = gst_bus_timed_pop_filtered(bus, kFinishTimeout,
                                                          GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            if (done)
                gst_message_unref(done);
            gst_object_unref(bus);
        }
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        if (finished)
            MainQueue::post(finished);
    });
}

void GstAudioFileRecorder::setMeteringEnabled(bool enabled)
{
    std::lock_guard lock(m_samples->mutex);
    m_samples->metering = enabled;
}

// Runs on the pipeline's streaming thread for each buffer leaving the caps filter.
GstPadProbeReturn GstAudioFileRecorder::onSamples(GstPad*, GstPadProbeInfo* info, gpointer samples)
{
    Samples& shared = **static_cast<std::shared_ptr<Samples>*>(samples);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    // A buffer that cannot be mapped is dropped rather than written unmeasured.
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_PAD_PROBE_DROP;
    const bool kept = shared.take(reinterpret_cast<const qint16*>(map.data), qsizetype(map.size / sizeof(qint16)));
    gst_buffer_unmap(buffer, &map);
    return kept ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

bool GstAudioFileRecorder::Samples::take(const qint16* samples, qsizetype count)
{
    // Counts frames, not samples. For example, 2048 stereo samples are 1024 frames, and a trailing
    // partial frame is not counted.
    const qsizetype taken = count / channels;
    // Decided and counted at once: once paused, not one more sample is counted or written.
    std::lock_guard lock(mutex);
    if (dropping)
        return false;
    frames += taken;
    if (!metering)
        return true;
    for (qsizetype frame = 0; frame < taken; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            // Scaling to [-1, 1) means a full-scale sample squares to at most 1, so a meter reads
            // 0 dB at most.
            const double sample = samples[frame * channels + channel] / 32768.0;
            squares[channel] += sample * sample;
        }
    }
    meteredFrames += taken;
    return true;
}

void GstAudioFileRecorder::updateMeters()
{
    // Bus errors are collected here, at the owner's polling, since no bus watch is set.
    const QString failure = takeError();
    if (!failure.isEmpty()) {
        m_failed = true;
        logWarning(QStringLiteral("Recording failed: ") + failure);
    }
    std::lock_guard lock(m_samples->mutex);
    if (m_samples->meteredFrames == 0)
        return;
    for (int channel = 0; channel < m_samples->channels; ++channel) {
        const double meanSquare = m_samples->squares[channel] / double(m_samples->meteredFrames);
        // The mean of the squares since the last update gives the level. For example, 0.01 gives
        // 10·log10 = −20 dB, and zero energy gives the floor.
        const double decibels = meanSquare > 0 ? 10.0 * std::log10(meanSquare) : kSilence;
        m_averagePower[channel] = float(std::clamp(decibels, double(kSilence), 0.0));
        // The sums are reset so each reading covers only the frames since the previous update.
        m_samples->squares[channel] = 0;
    }
    m_samples->meteredFrames = 0;
}

double GstAudioFileRecorder::currentTime() const
{
    std::lock_guard lock(m_samples->mutex);
    // Kept frames over the sample rate. For example, 96000 frames at 48000 Hz give 2.0 s, and
    // paused spans are not counted.
    return double(m_samples->frames) / m_sampleRate;
}

float GstAudioFileRecorder::averagePower(int channel) const
{
    // A channel out of range reads as silence instead of throwing from at().
    return channel >= 0 && channel < m_samples->channels ? m_averagePower.at(channel) : kSilence;
}

QString GstAudioFileRecorder::takeError()
{
    // Once stop has taken the pipeline, there is no bus left to read.
    if (!m_pipeline)
        return QString();
    GstBus* bus = gst_element_get_bus(m_pipeline);
    QString text;
    // Drains every queued error so none is reported again later, and keeps the first as the
    // reason.
    while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        if (text.isEmpty())
            text = messageOf(message);
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return text;
}
