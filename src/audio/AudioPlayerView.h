#pragma once

#include "audio/AudioPlayer.h"
#include "audio/WaveformCache.h"
#include "audio/WaveformPeaks.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/UrlOpener.h"

#include <QUrl>
#include <QWidget>

#include <memory>

class ControlButton;
class LoadingPlayerView;
class ProgressWaveformView;
class QLabel;
class QStackedWidget;
class ScrubSlider;

// What the player needs from outside; everything but the opener has a real default.
struct AudioPlayerServices {
    UrlOpener& urlOpener; // shows the Documents sub-folder after a save
    std::function<QString()> documentsFolder = &Paths::documentsDirectory; // empty: none
    const Clock& clock = Clock::system();
    AudioEngineFactory engines = &openAudioEngine;
    ProgressTimerFactory timers = &makeProgressTimer;
    WaveformReader waveforms = &readWaveformPeaks;
    // The waveforms already read; the copies of one services value share it.
    std::shared_ptr<WaveformCache> waveformCache = std::make_shared<WaveformCache>();
};

// The compact read-aloud player: elapsed time, the waveform with its played part coloured, remaining
// time, and back, forward, play/pause and save buttons; a pulsing placeholder while speech loads.
// It starts playing by itself once a file is there and loading has ended. The creator owns the file
// address and the loading flag and pushes their changes in; the view changes neither.
class AudioPlayerView : public QWidget {
    Q_OBJECT
public:
    AudioPlayerView(AudioPlayerServices services, const QUrl& audioURL, bool isLoading,
                    std::function<void()> onFinish = {}, QWidget* parent = nullptr);
    ~AudioPlayerView() override;

    void setAudioURL(const QUrl& url);
    void setLoading(bool isLoading);

    AudioPlayer& audioPlayer() { return *m_audioPlayer; }
    double sliderValue() const { return m_sliderValue; }
    double progress() const { return m_progress; }

    void togglePlayback();
    void skipBackward();
    void skipForward();
    // Moves the file into "QuillmothAI" under Documents as "tts-<seconds since 1970>.mp3" and shows
    // that folder; failures go to the log only.
    void saveToDocuments(const QString& sourcePath);

    // "mm:ss" of a time in seconds, truncated; minutes are not limited to two digits.
    static QString formatTime(double seconds);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class ProgressArea;

    QWidget* buildPlayerRow();
    void startPlayback();
    void save();
    void seekToSlider(bool editing);
    void syncProgress(double currentTime);
    void updateLabels();
    void showWaveform();

    AudioPlayerServices m_services;
    QUrl m_audioURL;
    bool m_isLoading;
    std::function<void()> m_onFinish;
    std::unique_ptr<AudioPlayer> m_audioPlayer;
    double m_sliderValue = 0;
    double m_progress = 0;
    bool m_hasAppeared = false;

    QStackedWidget* m_rows;
    LoadingPlayerView* m_loadingRow;
    QWidget* m_playerRow = nullptr;
    QLabel* m_noOutputRow = nullptr;
    ProgressArea* m_progressArea = nullptr;
    ProgressWaveformView* m_waveform = nullptr;
    ScrubSlider* m_slider = nullptr;
    QLabel* m_elapsedLabel = nullptr;
    QLabel* m_remainingLabel = nullptr;
    ControlButton* m_playButton = nullptr;
};
