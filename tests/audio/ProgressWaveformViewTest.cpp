/*
 * Tests ProgressWaveformView on a real 2 s tone MP3: how much of its width is drawn in the accent
 * colour for a given progress, how the shape fits the widget, and when the file is read. Reading
 * is asynchronous, so tests wait for a non-empty waveform path or for the waveformReady signal. A
 * counting reader and a WaveformCache shared within each test show that the file is read once for
 * each width.
 */
#include "audio/ProgressWaveformView.h"
#include "Mp3Fixture.h"
#include "shared/ColorTheme.h"
#include "support/TempHome.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

#include <gtest/gtest.h>

namespace {
constexpr int kWidth = 200;
constexpr int kHeight = 44;

class ProgressWaveformViewTest : public ::testing::Test {
protected:
    void SetUp() override { tone = makeToneMp3(home.path({}), QStringLiteral("tone.mp3"), 2); }

    // A view of the tone whose waveform has been read; counts the reads.
    std::unique_ptr<ProgressWaveformView> readyView()
    {
        // Wraps the real peak reader so each read bumps reads; all views in one test share cache.
        auto view = std::make_unique<ProgressWaveformView>(QUrl::fromLocalFile(tone), cache,
                                                           [this](const QString& path, int count) {
                                                               ++reads;
                                                               return readWaveformPeaks(path, count);
                                                           });
        view->resize(kWidth, kHeight);
        view->show();
        // Waits up to 5 s for the asynchronous read to yield a path.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->waveform().isEmpty(); }, 5000));
        return view;
    }

    // For each column, whether any pixel of it shows the accent colour.
    static std::vector<bool> colouredColumns(ProgressWaveformView& view)
    {
        // Only opaque accent pixels count, so blended edge pixels do not mark a column.
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        std::vector<bool> columns(size_t(image.width()), false);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (QColor(image.pixel(x, y)) == ColorTheme::accent() && qAlpha(image.pixel(x, y)) == 255)
                    columns[size_t(x)] = true;
        return columns;
    }

    TempHome home;
    QString tone;
    std::atomic_int reads{0};
    WaveformCache cache;
};
} // namespace

TEST_F(ProgressWaveformViewTest, ColoursExactlyThePlayedFraction)
{
    auto view = readyView();
    // The waveform fades to nothing at the very ends; the middle 80% is always drawn.
    const auto drawnRange = [](const std::vector<bool>& columns, int from, int to) {
        for (int x = from; x < to; ++x)
            if (!columns[size_t(x)])
                return false;
        return true;
    };
    const auto anyIn = [](const std::vector<bool>& columns, int from, int to) {
        for (int x = from; x < to; ++x)
            if (columns[size_t(x)])
                return true;
        return false;
    };

    view->setProgress(0);
    // At progress 0 no column is coloured.
    EXPECT_FALSE(anyIn(colouredColumns(*view), 0, kWidth));

    view->setProgress(0.5);
    auto half = colouredColumns(*view);
    // At width 200, half progress colours columns 20 to 99 and nothing from 100 on.
    EXPECT_TRUE(drawnRange(half, kWidth / 10, kWidth / 2));
    EXPECT_FALSE(anyIn(half, kWidth / 2, kWidth));

    view->setProgress(1);
    // Full progress colours at least columns 20 to 179.
    EXPECT_TRUE(drawnRange(colouredColumns(*view), kWidth / 10, kWidth * 9 / 10));
}

TEST_F(ProgressWaveformViewTest, ShapeFillsTheHeightAtMostToTheVerticalScale)
{
    auto view = readyView();
    const QRectF bounds = view->waveform().boundingRect();
    // 0.95 × 44 = 41.8 px tall, centred at 22, spanning all 200 px.
    EXPECT_NEAR(bounds.height(), kHeight * 0.95, 1.0);
    EXPECT_NEAR(bounds.center().y(), kHeight / 2.0, 0.5);
    EXPECT_NEAR(bounds.width(), kWidth, 0.5);
}

TEST_F(ProgressWaveformViewTest, ProgressAndRedrawsNeverReadTheFileAgain)
{
    auto view = readyView();
    EXPECT_EQ(reads, 1);
    for (double progress : {0.1, 0.4, 0.9}) {
        view->setProgress(progress);
        view->grab();
    }
    // Another view of the same file at the same size takes the waveform from the cache.
    auto other = readyView();
    EXPECT_EQ(reads, 1);

    // A new width needs a new reading.
    QSignalSpy ready(other.get(), &ProgressWaveformView::waveformReady);
    // At 240 px the cached waveform no longer fits, so a second read follows.
    other->resize(kWidth + 40, kHeight);
    EXPECT_TRUE(ready.wait(5000));
    EXPECT_EQ(reads, 2);
    EXPECT_NEAR(other->waveform().boundingRect().width(), kWidth + 40, 0.5);
}

TEST_F(ProgressWaveformViewTest, UnreadableFileDrawsNothing)
{
    // Built without a reader argument. The missing file still ends in waveformReady, with an empty
    // path, so even full progress colours nothing.
    ProgressWaveformView view(QUrl::fromLocalFile(home.path(QStringLiteral("missing.mp3"))), cache);
    view.resize(kWidth, kHeight);
    view.setProgress(1);
    QSignalSpy ready(&view, &ProgressWaveformView::waveformReady);
    view.show();
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_TRUE(view.waveform().isEmpty());
    const auto columns = colouredColumns(view);
    EXPECT_EQ(std::count(columns.begin(), columns.end(), true), 0);
}
