// The program's playback and waveforms: they load the audio module on first use. Without it no file
// plays, and the reason is what loading the file reports.
#include "audio/AudioPlugin.h"
#include "audio/WaveformPeaks.h"
#include "platform/PluginModule.h"
#include "platform/ProgramBuild.h"

namespace {

AudioPlugin* audioModule()
{
    static PluginModule module(QStringLiteral(QUILLMOTH_MODULE_FILE), programBuild());
    return module.instance<AudioPlugin>();
}

} // namespace

std::unique_ptr<AudioEngine> openAudioEngine(const QString& path, QString* error)
{
    if (const AudioPlugin* audio = audioModule())
        return audio->openEngine(path, error);
    *error = QStringLiteral("the audio module could not be loaded");
    return nullptr;
}

std::vector<float> readWaveformPeaks(const QString& path, int count)
{
    const AudioPlugin* audio = audioModule();
    return audio ? audio->waveformPeaks(path, count) : std::vector<float>{};
}
