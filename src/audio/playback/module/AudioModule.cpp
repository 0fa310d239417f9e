// The plug-in entry of the audio module: playback on Qt Multimedia and decoding with libmpg123
// behind the AudioPlugin interface.
#include "audio/AudioPlugin.h"
#include "audio/WaveformPeaks.h"

#include <QObject>

class AudioModule final : public QObject, public AudioPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuillmothAudioPlugin_iid FILE "ModuleBuild.json")
    Q_INTERFACES(AudioPlugin)

public:
    std::unique_ptr<AudioEngine> openEngine(const QString& path, QString* error) const override
    {
        return openAudioEngine(path, error);
    }

    std::vector<float> waveformPeaks(const QString& path, int count) const override
    {
        return readWaveformPeaks(path, count);
    }
};

#include "AudioModule.moc"
