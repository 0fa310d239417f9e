#pragma once

#include "platform/AudioFileRecorder.h"

#include <QList>

#include <gst/gst.h>

#include <memory>
#include <mutex>

// One recording on a GStreamer pipeline. The samples are counted and metered as they pass into the
// encoder, on the pipeline's own thread; pausing drops them there, so the file holds only what was
// recorded. Stopping hands the pipeline to the shared pool, which finishes the file.
class GstAudioFileRecorder final : public AudioFileRecorder {
public:
    // A pipeline for `path` in the paused state, its input opened; nothing when it cannot be built
    // or there is no input. A file already at `path` is unlinked first, so that a recording still
    // being finished keeps its own.
    static std::unique_ptr<GstAudioFileRecorder> prepare(const QString& path, const AudioRecorderSettings& settings,
                                                         QString* error);
    ~GstAudioFileRecorder() override;

    bool record() override;
    void pause() override;
    void stop(std::function<void()> finished) override;
    void setMeteringEnabled(bool enabled) override;
    void updateMeters() override;
    double currentTime() const override;
    float averagePower(int channel) const override;

private:
    // What the pipeline's thread writes: shared with the pipeline, which may outlive the recorder
    // while its file is finished.
    struct Samples {
        explicit Samples(int channels);
        // Counts and meters the samples; false when they are to be dropped.
        bool take(const qint16* samples, qsizetype count);

        const int channels;
        mutable std::mutex mutex;
        bool dropping = false;
        bool metering = false;
        qint64 frames = 0;
        QList<double> squares; // per channel, since the last meter update
        qint64 meteredFrames = 0;
    };

    GstAudioFileRecorder(GstElement* pipeline, GstElement* encoder, int sampleRate, int channels);
    static GstPadProbeReturn onSamples(GstPad* pad, GstPadProbeInfo* info, gpointer samples);
    // The first error the pipeline reported, or an empty text.
    QString takeError();

    GstElement* m_pipeline; // none once stopped
    GstElement* m_encoder;
    const int m_sampleRate;
    bool m_playing = false;
    bool m_failed = false;
    QList<float> m_averagePower;
    std::shared_ptr<Samples> m_samples;
};
