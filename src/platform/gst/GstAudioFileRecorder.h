#pragma once

#include "platform/AudioFileRecorder.h"

#include <QList>

#include <gst/gst.h>

#include <mutex>

// One recording on a GStreamer pipeline. The samples are counted and metered as they pass into the
// encoder, on the pipeline's own thread; pausing drops them there, so the file holds only what was
// recorded.
class GstAudioFileRecorder final : public AudioFileRecorder {
public:
    // A pipeline for `path` in the paused state, its input opened; nothing when it cannot be built
    // or there is no input.
    static std::unique_ptr<GstAudioFileRecorder> prepare(const QString& path, const AudioRecorderSettings& settings,
                                                         QString* error);
    ~GstAudioFileRecorder() override;

    bool record() override;
    void pause() override;
    void stop() override;
    void setMeteringEnabled(bool enabled) override;
    void updateMeters() override;
    double currentTime() const override;
    float averagePower(int channel) const override;

private:
    GstAudioFileRecorder(GstElement* pipeline, GstElement* encoder, int sampleRate, int channels);
    static GstPadProbeReturn onSamples(GstPad* pad, GstPadProbeInfo* info, gpointer recorder);
    // Counts and meters the samples; false when they are to be dropped.
    bool takeSamples(const qint16* samples, qsizetype count);
    // The first error the pipeline reported, or an empty text.
    QString takeError();

    GstElement* m_pipeline;
    GstElement* m_encoder;
    const int m_sampleRate;
    const int m_channels;
    bool m_playing = false;
    bool m_failed = false;
    QList<float> m_averagePower;

    mutable std::mutex m_mutex; // guards what the pipeline's thread writes
    bool m_dropping = false;
    bool m_metering = false;
    qint64 m_frames = 0;
    QList<double> m_squares; // per channel, since the last meter update
    qint64 m_meteredFrames = 0;
};
