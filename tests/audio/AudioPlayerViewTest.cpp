/*
 * Tests the AudioPlayerView widget: the stacked rows for loading, playing and no output device;
 * starting playback when shown or when loading ends with a file; time labels and progress; play,
 * skip and scrub controls; and saving the speech into a folder under Documents. Playback goes
 * through fake engines and manual timers. The speech file is still written to a temporary home,
 * because saving moves a real file. Tests reach the child widgets by object name through
 * findChild, so the names used here must match the ones the view assigns.
 */
#include "audio/AudioPlayerView.h"
#include "audio/ControlButton.h"
#include "audio/ProgressWaveformView.h"
#include "fakes/FakeAudioEngine.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeUrlOpener.h"
#include "fakes/ManualProgressTimer.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {
class AudioPlayerViewTest : public ::testing::Test {
protected:
    // The Documents folder and a real file at speechPath must exist before any view is built; save
    // works on the disk file, while playback only sees the fake sound.
    void SetUp() override
    {
        QDir().mkpath(documents);
        speech = files.add(speechPath, 42.5);
        writeFile(speechPath);
    }

    static void writeFile(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ID3 speech bytes");
    }

    // documentsFolder reads the member when called, so a test that clears documents before
    // makeView gets an empty folder. Waveforms returns count constant values, so no audio file is
    // decoded.
    AudioPlayerServices services()
    {
        return AudioPlayerServices{
            .urlOpener = opener,
            .documentsFolder = [this] { return documents; },
            .clock = clock,
            .engines = files.factory(),
            .timers = timers.factory(),
            .waveforms = [](const QString&, int count) { return std::vector<float>(size_t(count), 0.5f); },
        };
    }

    // The finish action counts into finished. Showing is the default because a view with a file
    // and no loading starts playing when it is shown.
    std::unique_ptr<AudioPlayerView> makeView(const QUrl& url, bool isLoading, bool show = true)
    {
        auto view = std::make_unique<AudioPlayerView>(services(), url, isLoading, [this] { ++finished; });
        view->resize(560, 68);
        if (show)
            view->show();
        return view;
    }

    static QString text(AudioPlayerView& view, const char* label)
    {
        return view.findChild<QLabel*>(QLatin1String(label))->text();
    }
    static QString playIcon(AudioPlayerView& view)
    {
        return view.findChild<ControlButton*>(QStringLiteral("playPauseButton"))->iconName();
    }
    static void click(AudioPlayerView& view, const char* button)
    {
        QTest::mouseClick(view.findChild<ControlButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    static bool showsLoadingRow(AudioPlayerView& view)
    {
        // Takes the first QStackedWidget child; the row is told apart by the object name of its
        // current page.
        auto* rows = view.findChild<QStackedWidget*>();
        return rows->currentWidget()->objectName() == QLatin1String("loadingRow");
    }
    // The name uses whole seconds from the fake clock: its time ends in 999 ms, and
    // toSecsSinceEpoch drops them, as the tts-1717171717.mp3 check at save confirms.
    QString savedPath() const
    {
        return QDir(documents).filePath(QStringLiteral("QuillmothAI/tts-%1.mp3").arg(clock.now().toSecsSinceEpoch()));
    }

    TempHome home;
    QString documents = home.path(QStringLiteral("Documents"));
    QString speechPath = home.path(QStringLiteral("tts-1234.mp3"));
    QUrl speechURL = QUrl::fromLocalFile(speechPath);
    FakeAudioFiles files;
    std::shared_ptr<FakeSound> speech;
    ManualTimers timers;
    FakeUrlOpener opener;
    FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'717'171'717'999)};
    int finished = 0;
};
} // namespace

// Seconds are truncated, not rounded: 59.999 gives 00:59, 75.9 gives 75 s or 01:15. Minutes are
// not capped (6000 gives 100:00), negatives show 00:00 and NaN shows --:--.
TEST(AudioPlayerViewFormat, FormatsTruncatedMinutesAndSeconds)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"}, {42.5, "00:42"}, {59.999, "00:59"}, {75.9, "01:15"}, {6000, "100:00"}, {-0.5, "00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioPlayerView::formatTime(c.seconds), QLatin1String(c.text)) << c.seconds;
    EXPECT_EQ(AudioPlayerView::formatTime(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("--:--"));
}

TEST_F(AudioPlayerViewTest, StartsByItselfWhenShownWithAFileAndShowsTheTimes)
{
    // Remaining is duration minus elapsed, truncated: 42.5 at the start gives 00:42.
    auto view = makeView(speechURL, false);
    EXPECT_TRUE(speech->playing);
    EXPECT_EQ(playIcon(*view), QStringLiteral("pause.fill"));
    EXPECT_EQ(text(*view, "elapsedLabel"), QStringLiteral("00:00"));
    EXPECT_EQ(text(*view, "remainingLabel"), QStringLiteral("00:42"));

    // Showing the view again does not start the speech over.
    speech->position = 20;
    timers.fire();
    // A second show reuses the loaded engine: nothing is released and the ticked position 20
    // stays.
    view->hide();
    view->show();
    EXPECT_EQ(speech->enginesReleased, 0);
    EXPECT_EQ(view->audioPlayer().currentTime(), 20);
}

TEST_F(AudioPlayerViewTest, WithoutAnAudioOutputTheRowSaysSo)
{
    // When the sound refuses to play, the view switches to the noOutputRow page instead of the
    // player row.
    speech->playFails = true;
    auto view = makeView(speechURL, false);
    auto* rows = view->findChild<QStackedWidget*>();
    EXPECT_EQ(rows->currentWidget()->objectName(), QStringLiteral("noOutputRow"));
    EXPECT_EQ(text(*view, "noOutputRow"), QStringLiteral("No audio output device to play the speech on"));
    view->grab().save(QDir::temp().filePath(QStringLiteral("player-no-output.png")));

    // A later speech file, with a device back, plays in the usual row.
    speech->playFails = false;
    // A loading cycle with a working device brings back playerRow and starts playback again.
    view->setLoading(true);
    EXPECT_TRUE(showsLoadingRow(*view));
    view->setLoading(false);
    EXPECT_EQ(rows->currentWidget()->objectName(), QStringLiteral("playerRow"));
    EXPECT_TRUE(speech->playing);
}

TEST_F(AudioPlayerViewTest, LabelsAndProgressFollowPlayback)
{
    const QString longPath = home.path(QStringLiteral("long.mp3"));
    auto longSpeech = files.add(longPath, 120);
    auto view = makeView(QUrl::fromLocalFile(longPath), false);
    // Of 120 s, 75.9 elapsed gives 01:15; 44.1 remaining gives 00:44; progress is 75.9/120 =
    // 0.6325, which the waveform gets too.
    longSpeech->position = 75.9;
    timers.fire();
    EXPECT_EQ(text(*view, "elapsedLabel"), QStringLiteral("01:15"));
    EXPECT_EQ(text(*view, "remainingLabel"), QStringLiteral("00:44"));
    EXPECT_DOUBLE_EQ(view->sliderValue(), 75.9);
    EXPECT_DOUBLE_EQ(view->progress(), 75.9 / 120);
    EXPECT_DOUBLE_EQ(view->findChild<ProgressWaveformView*>()->progress(), 75.9 / 120);
}

TEST_F(AudioPlayerViewTest, StartsWhenLoadingEndsWithAFile)
{
    auto view = makeView({}, true);
    EXPECT_TRUE(showsLoadingRow(*view));
    // A URL set while loading is held; playback starts only when setLoading(false) ends the
    // loading.
    view->setAudioURL(speechURL);
    EXPECT_FALSE(speech->playing); // not while loading
    view->setLoading(false);
    EXPECT_FALSE(showsLoadingRow(*view));
    EXPECT_TRUE(speech->playing);
    EXPECT_TRUE(view->audioPlayer().isPlaying());

    // Loading again leaves the speech playing under the loading row.
    view->setLoading(true);
    EXPECT_TRUE(showsLoadingRow(*view));
    EXPECT_TRUE(speech->playing);
}

TEST_F(AudioPlayerViewTest, LoadingEndingWithoutAFileStartsNothing)
{
    auto view = makeView({}, true);
    view->setLoading(false);
    EXPECT_FALSE(view->audioPlayer().isPlaying());
    EXPECT_EQ(timers.running(), 0);
    // No URL means no waveform view is created at all.
    EXPECT_EQ(view->findChild<ProgressWaveformView*>(), nullptr);
}

TEST_F(AudioPlayerViewTest, FinishActionReachesTheModel)
{
    auto view = makeView(speechURL, false);
    // End of file reaches the fixture's finish action and turns the button back to play.
    speech->engine->finish();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(playIcon(*view), QStringLiteral("play.fill"));
}

TEST_F(AudioPlayerViewTest, PlayButtonTogglesWithoutSeeking)
{
    auto view = makeView(speechURL, false);
    speech->position = 10;
    timers.fire();
    click(*view, "playPauseButton");
    EXPECT_FALSE(speech->playing);
    EXPECT_EQ(playIcon(*view), QStringLiteral("play.fill"));
    // Resuming continues from the paused position 10 instead of seeking back to 0.
    click(*view, "playPauseButton");
    EXPECT_TRUE(speech->playing);
    EXPECT_EQ(speech->position, 10);
}

TEST_F(AudioPlayerViewTest, ForwardJumpThatReachesTheEndPauses)
{
    // Forward skips by 15 s. With 14 s left the target is 43.5, which is clamped to 42.5. With 15
    // s left it lands exactly on the end. Both cases pause without running the finish action,
    // which the shared counter checks across both loops.
    for (double left : {14.0, 15.0}) {
        auto view = makeView(speechURL, false);
        view->audioPlayer().seek(42.5 - left);
        click(*view, "skipForwardButton");
        EXPECT_EQ(speech->position, 42.5) << left;
        EXPECT_FALSE(speech->playing) << left;
        EXPECT_EQ(text(*view, "remainingLabel"), QStringLiteral("00:00")) << left;
        EXPECT_EQ(playIcon(*view), QStringLiteral("play.fill")) << left;
        EXPECT_EQ(finished, 0);
    }
}

TEST_F(AudioPlayerViewTest, JumpsKeepPlayingOrPausedState)
{
    auto view = makeView(speechURL, false);
    view->audioPlayer().seek(10);
    // Back from 10 gives -5, which is clamped to 0; forward then gives 15, and playing stays on.
    click(*view, "skipBackwardButton");
    EXPECT_EQ(speech->position, 0);
    EXPECT_TRUE(speech->playing);
    click(*view, "skipForwardButton");
    EXPECT_EQ(speech->position, 15);
    EXPECT_TRUE(speech->playing);

    click(*view, "playPauseButton");
    // While paused, jumps move to 30 and back to 15 without starting playback. The label shows
    // 00:15 at once, so jumps refresh the labels without waiting for a tick.
    click(*view, "skipForwardButton");
    EXPECT_EQ(speech->position, 30);
    EXPECT_FALSE(speech->playing);
    click(*view, "skipBackwardButton");
    EXPECT_EQ(speech->position, 15);
    EXPECT_FALSE(speech->playing);
    EXPECT_EQ(text(*view, "elapsedLabel"), QStringLiteral("00:15"));
}

TEST_F(AudioPlayerViewTest, ScrubbingSeeksOnlyWhenTheDragEnds)
{
    auto view = makeView(speechURL, false);
    QWidget* slider = view->findChild<QWidget*>(QStringLiteral("scrubSlider"));
    const int y = slider->height() / 2;
    // Press and move change only the slider; the position stays at 0 until release.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 4, y));
    QTest::mouseMove(slider, QPoint(slider->width() / 2, y));
    EXPECT_EQ(speech->position, 0);

    // Meanwhile playback goes on and the labels follow it.
    speech->position = 2;
    timers.fire();
    EXPECT_EQ(text(*view, "elapsedLabel"), QStringLiteral("00:02"));

    // Release at three quarters seeks to 42.5 × 0.75 = 31.875, within one pixel's worth of
    // seconds, so the label shows 00:31.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, y));
    EXPECT_NEAR(speech->position, 42.5 * 0.75, 42.5 / slider->width());
    EXPECT_TRUE(speech->playing);
    EXPECT_EQ(text(*view, "elapsedLabel"), QStringLiteral("00:31"));
}

TEST_F(AudioPlayerViewTest, WithoutAFileEverythingStaysHarmless)
{
    auto view = makeView({}, false);
    EXPECT_EQ(text(*view, "elapsedLabel"), QStringLiteral("00:00"));
    EXPECT_EQ(text(*view, "remainingLabel"), QStringLiteral("00:00"));
    // With duration 0, play lasts one tick, as in the model.
    click(*view, "playPauseButton");
    EXPECT_TRUE(view->audioPlayer().isPlaying());
    timers.fire();
    EXPECT_FALSE(view->audioPlayer().isPlaying());

    click(*view, "playPauseButton");
    // Against a zero duration any forward jump reaches the end, so it pauses and leaves the slider
    // at 0.
    click(*view, "skipForwardButton");
    EXPECT_EQ(view->sliderValue(), 0);
    EXPECT_FALSE(view->audioPlayer().isPlaying());

    click(*view, "playPauseButton");
    // Save without a file only pauses: nothing is opened and no folder is made.
    click(*view, "saveButton");
    EXPECT_FALSE(view->audioPlayer().isPlaying());
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_FALSE(QDir(documents).exists(QStringLiteral("QuillmothAI")));
}

TEST_F(AudioPlayerViewTest, SaveMovesTheFileIntoDocumentsAndShowsTheFolder)
{
    auto view = makeView(speechURL, false);
    // Save pauses, moves the file into the folder named by the timestamp, and asks the opener to
    // show that folder once.
    click(*view, "saveButton");
    EXPECT_FALSE(speech->playing);
    EXPECT_EQ(playIcon(*view), QStringLiteral("play.fill"));
    EXPECT_TRUE(savedPath().endsWith(QStringLiteral("/QuillmothAI/tts-1717171717.mp3")));
    EXPECT_TRUE(QFile::exists(savedPath()));
    EXPECT_FALSE(QFile::exists(speechPath));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(QDir(documents).filePath(QStringLiteral("QuillmothAI"))));

    // The file has gone: a second save only logs.
    clock.advance(5000);
    LogCapture log;
    click(*view, "saveButton");
    EXPECT_EQ(log.lines().filter(QStringLiteral("move failed ")).size(), 1);
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(AudioPlayerViewTest, SaveNeverOverwritesAnExistingFile)
{
    // A file already at the target name makes the move fail; the source stays and the earlier
    // bytes are unchanged.
    QDir().mkpath(QDir(documents).filePath(QStringLiteral("QuillmothAI")));
    QFile earlier(savedPath());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier speech");
    earlier.close();

    auto view = makeView(speechURL, false);
    LogCapture log;
    click(*view, "saveButton");
    EXPECT_TRUE(log.contains(QStringLiteral("move failed ")));
    EXPECT_TRUE(QFile::exists(speechPath));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier speech"));
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(AudioPlayerViewTest, SaveWhereTheFolderCannotBeMadeKeepsTheSource)
{
    // A regular file at the folder's path keeps the folder from being created, so the move fails.
    writeFile(QDir(documents).filePath(QStringLiteral("QuillmothAI"))); // a file where the folder goes
    auto view = makeView(speechURL, false);
    LogCapture log;
    click(*view, "saveButton");
    EXPECT_TRUE(log.contains(QStringLiteral("move failed ")));
    EXPECT_TRUE(QFile::exists(speechPath));
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(AudioPlayerViewTest, SaveWithoutDocumentsFolderOnlyPauses)
{
    // Cleared before makeView, so the services lambda returns an empty folder; save then only
    // pauses, without logging a move failure.
    documents.clear();
    auto view = makeView(speechURL, false);
    LogCapture log;
    click(*view, "saveButton");
    EXPECT_FALSE(speech->playing);
    EXPECT_TRUE(QFile::exists(speechPath));
    EXPECT_TRUE(log.lines().filter(QStringLiteral("move failed")).isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(AudioPlayerViewTest, SaveMovesAcrossFileSystems)
{
    // The speech file lies in the runtime folder, often a tmpfs; Documents on the disk.
    QTemporaryDir other(QStringLiteral("/dev/shm/quillmoth-test-XXXXXX"));
    // Zero-initialised, then filled by stat; st_dev tells whether the two paths sit on the same
    // file system.
    struct stat a {
    }, b{};
    // The test is skipped unless /dev/shm is usable and on a different device from Documents.
    if (!other.isValid() || stat(other.path().toLocal8Bit().constData(), &a) != 0
        || stat(documents.toLocal8Bit().constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system here";
    const QString source = other.filePath(QStringLiteral("tts-99.mp3"));
    writeFile(source);
    files.add(source, 3);

    auto view = makeView(QUrl::fromLocalFile(source), false);
    click(*view, "saveButton");
    // The bytes arrive intact and the source is gone, so save also works where a rename between
    // devices would fail.
    EXPECT_FALSE(QFile::exists(source));
    QFile saved(savedPath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("ID3 speech bytes"));
    EXPECT_EQ(opener.opened.size(), 1);
}
