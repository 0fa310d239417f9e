/*
 * Builds a GStreamer recorder after two checks, in order: GStreamer started in this process, and
 * the settings ask for AAC in MPEG-4. The first check that fails supplies the reason; preparing
 * the recorder may also set one. `error` is written only when no recorder results.
 */
#include "platform/gst/GstAudioRecorderBackend.h"

#include "platform/gst/GstAudioFileRecorder.h"

#include <gst/gst.h>

namespace {
// GStreamer is set up once per process; the reason it could not be is kept.
const QString& initialisationError()
{
    // A static local, so gst_init_check runs at most once, on the first call; every later call
    // returns the same text, which is empty when it succeeded.
    static const QString error = [] {
        GError* failure = nullptr;
        if (gst_init_check(nullptr, nullptr, &failure))
            return QString();
        const QString message = QString::fromUtf8(failure ? failure->message : "GStreamer could not start");
        g_clear_error(&failure);
        return message;
    }();
    return error;
}
} // namespace

std::unique_ptr<AudioFileRecorder>
GstAudioRecorderBackend::makeRecorder(const QString& path, const AudioRecorderSettings& settings, QString* error)
{
    QString reason = initialisationError();
    if (reason.isEmpty() && settings.formatID != AudioRecorderSettings::formatMPEG4AAC)
        reason = QStringLiteral("only AAC in MPEG-4 is recorded");
    std::unique_ptr<AudioFileRecorder> recorder;
    if (reason.isEmpty())
        recorder = GstAudioFileRecorder::prepare(path, settings, &reason);
    if (!recorder && error)
        *error = reason;
    return recorder;
}
