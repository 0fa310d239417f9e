/*
 * Builds the compact player widget and drives an AudioPlayer model that it owns. A stacked widget
 * switches between three rows: the loading placeholder, the player row (labels, progress area,
 * buttons), and a no-output message that is shown when the model emits playbackRefused. Model
 * signals flow into the view: currentTimeChanged feeds m_sliderValue, m_progress, the waveform and
 * the labels; durationChanged sets the slider range; isPlayingChanged swaps the play/pause symbol.
 * User actions go back to the model through seek, play and pause. Playback is started from
 * showEvent on the first appearance when not loading, and from setLoading whenever loading turns
 * off.
 */
#include "audio/AudioPlayerView.h"

#include "audio/ControlButton.h"
#include "audio/LoadingPlayerView.h"
#include "audio/PlayerStyle.h"
#include "audio/ProgressWaveformView.h"
#include "audio/ScrubSlider.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedWidget>

#include <cmath>
#include <filesystem>

namespace {
// Seconds each skip button moves the position; skipBackward clamps the result at 0 and skipForward
// clamps it at the model's duration.
constexpr double kSkipSeconds = 15;
// Shared by the material and the gradient border in paintEvent, so both outlines have the same
// corners.
constexpr qreal kCornerRadius = 16;

// Turns a filesystem error code into readable text for the log line of a failed save.
QString moveError(const std::error_code& error)
{
    return QString::fromStdString(error.message());
}
} // namespace

// The progress area: material background, the waveform inset from the sides, the invisible slider
// over all of it.
class AudioPlayerView::ProgressArea : public QWidget {
public:
    // Adopts the slider as a child so that layOut can stretch it over the whole area. The height
    // is fixed, and the width expands up to the style's maximum.
    explicit ProgressArea(ScrubSlider* slider, QWidget* parent)
        : QWidget(parent)
        , m_slider(slider)
    {
        setFixedHeight(PlayerStyle::progressAreaHeight);
        setMaximumWidth(PlayerStyle::progressAreaMaxWidth);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_slider->setParent(this);
    }

    // A null waveform changes nothing. Raising the slider after the waveform is shown keeps the
    // slider on top, so clicks and drags reach it instead of the waveform.
    void setWaveform(QWidget* waveform)
    {
        m_waveform = waveform;
        if (m_waveform) {
            m_waveform->setParent(this);
            m_waveform->show();
            m_slider->raise();
            layOut();
        }
    }

protected:
    // The area has no layout manager, so its children are placed by hand on every resize.
    void resizeEvent(QResizeEvent*) override { layOut(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PlayerStyle::paintMaterial(painter, rect(), 12, 0.2);
    }

private:
    // The waveform is inset 12 px on each side: a 300 px wide area gives it x 12 to 288, 276 px
    // wide. The slider spans the full rect, so it also catches clicks in the insets.
    void layOut()
    {
        constexpr int kInset = 12;
        if (m_waveform)
            m_waveform->setGeometry(rect().adjusted(kInset, 0, -kInset, 0));
        m_slider->setGeometry(rect());
    }

    ScrubSlider* m_slider;
    QWidget* m_waveform = nullptr;
};

// The member order matters: m_rows and m_loadingRow exist before the body runs, and buildPlayerRow
// parents the player row to m_rows. The model is built from the services' engine and timer
// factories.
AudioPlayerView::AudioPlayerView(AudioPlayerServices services, const QUrl& audioURL, bool isLoading,
                                 std::function<void()> onFinish, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_audioURL(audioURL)
    , m_isLoading(isLoading)
    , m_onFinish(std::move(onFinish))
    , m_audioPlayer(std::make_unique<AudioPlayer>(m_services.engines, m_services.timers))
    , m_rows(new QStackedWidget(this))
    , m_loadingRow(new LoadingPlayerView(1.0, m_rows))
{
    // Also sets m_slider, the labels and m_playButton, which the connections and updateLabels
    // below rely on.
    m_playerRow = buildPlayerRow();
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_rows);
    m_loadingRow->setObjectName(QStringLiteral("loadingRow"));
    m_rows->addWidget(m_loadingRow);
    m_rows->addWidget(m_playerRow);
    // Without it the row would offer a Play that does nothing.
    m_noOutputRow = PlayerStyle::makeTimeLabel(tr("No audio output device to play the speech on"), 0.7, m_rows);
    m_noOutputRow->setObjectName(QStringLiteral("noOutputRow"));
    // makeTimeLabel fixes the label's width; resetting the minimum and maximum lets the message
    // take the full row width.
    m_noOutputRow->setMinimumWidth(0);
    m_noOutputRow->setMaximumWidth(QWIDGETSIZE_MAX);
    m_rows->addWidget(m_noOutputRow);
    m_rows->setCurrentWidget(m_isLoading ? static_cast<QWidget*>(m_loadingRow) : m_playerRow);
    // Every row is given the player row's height, so switching rows never changes the card's size.
    m_rows->setFixedHeight(m_playerRow->sizeHint().height());

    auto* shadow = new QGraphicsDropShadowEffect(this);
    // 0.08 of 255 rounds to an alpha of 20.
    shadow->setColor(QColor(0, 0, 0, qRound(0.08 * 255)));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 10);
    setGraphicsEffect(shadow);

    connect(m_audioPlayer.get(), &AudioPlayer::currentTimeChanged, this, &AudioPlayerView::syncProgress);
    // The remaining-time label depends on the duration, so it is refreshed together with the
    // slider range.
    connect(m_audioPlayer.get(), &AudioPlayer::durationChanged, this, [this](double duration) {
        m_slider->setMaximum(duration);
        updateLabels();
    });
    connect(m_audioPlayer.get(), &AudioPlayer::playbackRefused, this,
            [this] { m_rows->setCurrentWidget(m_noOutputRow); });
    connect(m_audioPlayer.get(), &AudioPlayer::isPlayingChanged, this, [this](bool isPlaying) {
        // Shows the pause symbol while playing and the play symbol otherwise.
        m_playButton->setIconName(isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    });
    // The model starts at 0 s of 0 s, so both labels read 00:00 until a file reports its times.
    showWaveform();
    updateLabels();
}

// The model goes with the view, and its audio stops.
AudioPlayerView::~AudioPlayerView() = default;

// The slider is created without a parent and handed to ProgressArea, which adopts it; every other
// widget here is a child of the row.
QWidget* AudioPlayerView::buildPlayerRow()
{
    auto* rowWidget = new QWidget(m_rows);
    rowWidget->setObjectName(QStringLiteral("playerRow"));
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    m_elapsedLabel = PlayerStyle::makeTimeLabel({}, 0.7, rowWidget);
    m_elapsedLabel->setObjectName(QStringLiteral("elapsedLabel"));
    m_slider = new ScrubSlider;
    m_slider->setObjectName(QStringLiteral("scrubSlider"));
    m_progressArea = new ProgressArea(m_slider, rowWidget);
    m_remainingLabel = PlayerStyle::makeTimeLabel({}, 0.7, rowWidget);
    m_remainingLabel->setObjectName(QStringLiteral("remainingLabel"));
    // A drag only records the value. The seek happens once, when editing ends (seekToSlider), not
    // on every move.
    connect(m_slider, &ScrubSlider::valueEdited, this, [this](double value) { m_sliderValue = value; });
    connect(m_slider, &ScrubSlider::editingChanged, this, &AudioPlayerView::seekToSlider);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Every button is a child of the row, is wired to a member action and is centred vertically in
    // the group. The button is returned so the play button can be kept for icon swaps.
    auto addButton = [&](const char* name, const QString& icon, bool isPrimary, void (AudioPlayerView::*action)()) {
        auto* button = new ControlButton(icon, isPrimary, rowWidget);
        button->setObjectName(QLatin1String(name));
        connect(button, &QAbstractButton::clicked, this, action);
        buttons->addWidget(button, 0, Qt::AlignVCenter);
        return button;
    };
    addButton("skipBackwardButton", QStringLiteral("gobackward.5"), false, &AudioPlayerView::skipBackward);
    addButton("skipForwardButton", QStringLiteral("goforward.5"), false, &AudioPlayerView::skipForward);
    m_playButton = addButton("playPauseButton", QStringLiteral("play.fill"), true, &AudioPlayerView::togglePlayback);
    addButton("saveButton", QStringLiteral("arrow.down.circle"), false, &AudioPlayerView::save);

    // Centred as a group when the progress area has reached its widest.
    row->addStretch(0);
    row->addWidget(m_elapsedLabel);
    row->addWidget(m_progressArea, 1);
    row->addWidget(m_remainingLabel);
    row->addLayout(buttons);
    row->addStretch(0);
    return rowWidget;
}

// An unchanged URL does nothing. Otherwise only the waveform is rebuilt; the model loads
// m_audioURL the next time startPlayback runs.
void AudioPlayerView::setAudioURL(const QUrl& url)
{
    if (url == m_audioURL)
        return;
    m_audioURL = url;
    showWaveform();
}

void AudioPlayerView::setLoading(bool isLoading)
{
    if (isLoading == m_isLoading)
        return;
    m_isLoading = isLoading;
    // The model is left alone: a file that plays goes on playing under the loading row.
    m_rows->setCurrentWidget(m_isLoading ? static_cast<QWidget*>(m_loadingRow) : m_playerRow);
    // Turning loading off starts playback of the current URL; turning it on stops nothing.
    if (!m_isLoading)
        startPlayback();
}

void AudioPlayerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first appearance counts: showing the pop-up again must not restart the speech.
    if (m_hasAppeared)
        return;
    m_hasAppeared = true;
    if (!m_isLoading)
        startPlayback();
}

// An empty URL does nothing. onFinish is handed over on each start so that the model calls the
// creator's callback at the file's end. If load fails, it keeps the previous file, and play runs
// that file.
void AudioPlayerView::startPlayback()
{
    if (m_audioURL.isEmpty())
        return;
    m_audioPlayer->onFinish = m_onFinish;
    m_audioPlayer->load(m_audioURL);
    m_audioPlayer->play();
}

void AudioPlayerView::togglePlayback()
{
    if (m_audioPlayer->isPlaying())
        m_audioPlayer->pause();
    else
        m_audioPlayer->play();
}

// Works from m_sliderValue rather than the model's time, so quick presses add up before the model
// reports back: from 40 s, two presses give 25 and then 10. Below 15 s it lands on 0.
void AudioPlayerView::skipBackward()
{
    const double target = std::max(0.0, m_sliderValue - kSkipSeconds);
    m_sliderValue = target;
    m_audioPlayer->seek(target);
}

void AudioPlayerView::skipForward()
{
    // From 50 s of a 60 s file the target is 60, not 65.
    const double target = std::min(m_sliderValue + kSkipSeconds, m_audioPlayer->duration());
    m_sliderValue = target;
    m_audioPlayer->seek(target);
    // The exact comparison holds because, when clamped, the target is the duration value itself;
    // landing on the end pauses the model.
    if (target == m_audioPlayer->duration())
        m_audioPlayer->pause();
}

void AudioPlayerView::seekToSlider(bool editing)
{
    // editingChanged(true) at the start of a drag does nothing; on release the last edited value
    // is sought.
    if (!editing)
        m_audioPlayer->seek(m_sliderValue);
}

void AudioPlayerView::syncProgress(double currentTime)
{
    m_sliderValue = currentTime;
    const double duration = m_audioPlayer->duration();
    // The played fraction: 30 s of 120 gives 0.25. With no duration yet it stays 0, so there is no
    // division by zero.
    m_progress = duration > 0 ? m_sliderValue / duration : 0;
    if (m_waveform)
        m_waveform->setProgress(m_progress);
    updateLabels();
}

// Reads the model's times, not the slider's: 75.4 s of 200 shows 01:15 and 02:04, the remaining
// 124.6 s truncated.
void AudioPlayerView::updateLabels()
{
    m_elapsedLabel->setText(formatTime(m_audioPlayer->currentTime()));
    m_remainingLabel->setText(formatTime(m_audioPlayer->duration() - m_audioPlayer->currentTime()));
}

void AudioPlayerView::showWaveform()
{
    // At most one waveform exists at a time, because the old one is deleted before a new one is
    // made.
    delete m_waveform;
    m_waveform = nullptr;
    if (m_audioURL.isEmpty())
        return;
    // Shares the services' cache and reader, and starts at the current progress so the played part
    // shows at once.
    m_waveform = new ProgressWaveformView(m_audioURL, *m_services.waveformCache, m_services.waveforms);
    m_waveform->setObjectName(QStringLiteral("waveform"));
    m_waveform->setProgress(m_progress);
    m_progressArea->setWaveform(m_waveform);
}

void AudioPlayerView::save()
{
    // Pauses first, then moves the loaded local file, if there is one.
    m_audioPlayer->pause();
    if (!m_audioURL.isEmpty())
        saveToDocuments(m_audioURL.toLocalFile());
}

void AudioPlayerView::saveToDocuments(const QString& sourcePath)
{
    const QString documents = m_services.documentsFolder();
    // With no Documents folder nothing is saved and nothing is logged.
    if (documents.isEmpty())
        return;
    // The name comes from the clock's whole seconds: a clock at 1000 s gives tts-1000.mp3, so two
    // saves within one second get the same name.
    const QString name = QStringLiteral("tts-%1.mp3").arg(m_services.clock.now().toSecsSinceEpoch());
    const QString folder = QDir(documents).filePath(QStringLiteral("QuillmothAI"));
    const QString destination = QDir(folder).filePath(name);

    std::error_code error;
    // The error_code overload reports failure through error instead of throwing; a folder that
    // already exists is not an error.
    std::filesystem::create_directories(folder.toStdString(), error);
    if (error) {
        logWarning(QStringLiteral("move failed ") + moveError(error));
        return;
    }
    // A rename where it can, else a copy and the removal of the source; an existing file is kept.
    QFile source(sourcePath);
    if (!source.rename(destination)) {
        logWarning(QStringLiteral("move failed ") + source.errorString());
        return;
    }
    // The folder is shown only after a successful move.
    m_services.urlOpener.openUrl(QUrl::fromLocalFile(folder));
}

QString AudioPlayerView::formatTime(double seconds)
{
    // NaN or an infinite time shows --:-- instead of digits.
    if (!std::isfinite(seconds))
        return tr("--:--");
    const long long whole = static_cast<long long>(seconds); // toward zero
    // Minutes are never folded into hours: 3725 s gives 62:05.
    return QString::asprintf("%02lld:%02lld", whole / 60, whole % 60);
}

void AudioPlayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on whole pixels and inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    PlayerStyle::paintMaterial(painter, rect(), kCornerRadius, 0);
    // The border fades from 0.3 white at the top-left to 0.1 at the bottom-right, drawn over
    // material that has no outline of its own.
    QLinearGradient border(card.topLeft(), card.bottomRight());
    QColor start(Qt::white);
    start.setAlphaF(0.3);
    QColor end(Qt::white);
    end.setAlphaF(0.1);
    border.setColorAt(0, start);
    border.setColorAt(1, end);
    painter.setPen(QPen(QBrush(border), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card, kCornerRadius, kCornerRadius);
}
