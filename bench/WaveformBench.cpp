/*
 * Measures, on a ten-minute 24 kHz mono MP3, how long reading waveform peaks and opening the file
 * for playback take, and how much resident memory each needs. tenMinuteSpeech builds the file on
 * first use with espeak-ng, sox and lame and caches its path for the rest of the process.
 * measureOnTenMinutes skips the benchmark when that path is empty. Otherwise it reads VmRSS before
 * the loop and VmHWM after it, and reports both as counters.
 */
#include "audio/WaveformPeaks.h"
#include "audio/playback/SinkAudioEngine.h"
#include "support/ProcessMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {
// 420 points, the widest waveform, at a backing scale of 2.
constexpr int kColumns = 840;

// Succeeds only when the program finishes within 300 seconds, exits normally and returns code 0. A
// program that cannot start makes waitForFinished return false.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(300'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Ten minutes of synthetic speech as the speech endpoint returns it: 24 kHz mono MP3. Made once per
// run in a temporary folder.
QString tenMinuteSpeech()
{
    // Both statics live until the program exits, so the MP3 stays for every benchmark in the run,
    // and the lambda runs only on the first call.
    static QTemporaryDir dir;
    static const QString mp3 = [] {
        const QString voice = dir.filePath(QStringLiteral("voice.wav"));
        const QString longWav = dir.filePath(QStringLiteral("long.wav"));
        const QString path = dir.filePath(QStringLiteral("long.mp3"));
        const QString text = QStringLiteral(
            "The answer pop-up reads the reply aloud while a waveform shows how far it has played. "
            "Each sentence takes a few seconds, and a long answer can take several minutes to hear.");
        // espeak-ng speaks the text into a WAV, sox resamples it to 24000 Hz, repeats it and trims
        // it to its first 600 seconds, and lame encodes it at 64 kbit/s. If any step fails, the
        // empty string is cached like a path, so later calls do not retry.
        if (!run(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), voice, text})
            || !run(QStringLiteral("sox"),
                    {voice, QStringLiteral("-r"), QStringLiteral("24000"), longWav, QStringLiteral("repeat"),
                     QStringLiteral("80"), QStringLiteral("trim"), QStringLiteral("0"), QStringLiteral("600")})
            || !run(QStringLiteral("lame"),
                    {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("64"), longWav, path}))
            return QString();
        // Only the MP3 is kept; the intermediate WAVs are deleted.
        QFile::remove(voice);
        QFile::remove(longWav);
        return path;
    }();
    return mp3;
}

// Runs `work` on the ten-minute file every iteration and reports the peak memory of the runs.
template <typename Work>
void measureOnTenMinutes(benchmark::State& state, Work work)
{
    const QString path = tenMinuteSpeech();
    if (path.isEmpty()) {
        state.SkipWithError("could not make the MP3 (espeak-ng, sox, lame)");
        return;
    }
    resetPeakResident();
    const double before = statusMiB(QStringLiteral("VmRSS"));
    for (auto _ : state)
        work(path);
    const double peak = statusMiB(QStringLiteral("VmHWM"));
    // Multiplying by 1024 turns the MiB readings into KiB counters.
    state.counters["peak_resident_KiB"] = peak * 1024;
    state.counters["peak_growth_KiB"] = (peak - before) * 1024;
}
} // namespace

static void BM_WaveformPeaksTenMinutes(benchmark::State& state)
{
    measureOnTenMinutes(state, [](const QString& path) {
        // Reads one peak per column of the widest waveform.
        auto peaks = readWaveformPeaks(path, kColumns);
        benchmark::DoNotOptimize(peaks.data());
    });
}
BENCHMARK(BM_WaveformPeaksTenMinutes)->Unit(benchmark::kMillisecond);

// The synchronous load before playback: opening and scanning for the exact length.
static void BM_LoadForPlaybackTenMinutes(benchmark::State& state)
{
    measureOnTenMinutes(state, [](const QString& path) {
        QString error;
        // The error text is ignored. The engine is destroyed at the end of each iteration, so each
        // run pays for a full open.
        auto engine = SinkAudioEngine::open(path, &error);
        benchmark::DoNotOptimize(engine.get());
    });
}
BENCHMARK(BM_LoadForPlaybackTenMinutes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The application exists before any benchmark uses Qt classes such as QProcess.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
