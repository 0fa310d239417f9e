// Streams a long answer into the answer pop-up on the offscreen platform, a few pieces per frame, and
// measures the GUI thread: the total, the worst frame, and the frames of the first and last quarters
// (equal when the cost of a piece does not grow with the answer).
#include "answer/PopupView.h"
#include "answer/QuietServices.h"
#include "answer/SampleAnswer.h"
#include "shared/CustomCodeSyntaxHighlighter.h"
#include "shared/SettingsStore.h"

#include "fakes/FakeUrlOpener.h"
#include "fakes/ScriptedAnswerStreamer.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

#include <time.h>

namespace {

constexpr int kPieceLength = 4;
constexpr int kPiecesPerFrame = 4;

// CPU time of the calling (GUI) thread: other processes on the machine do not count.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double mean(const std::vector<double>& values, size_t from, size_t to)
{
    return std::accumulate(values.begin() + from, values.begin() + to, 0.0) / double(to - from);
}

void streamLongAnswer(benchmark::State& state)
{
    const QString answer = sampleMarkdownAnswer(80'000);
    QTemporaryDir home;
    SettingsStore settings(home.filePath(QStringLiteral("settings.json")));
    FakeUrlOpener opener;

    for (auto _ : state) {
        ScriptedAnswerStreamer streamer;
        PopupView view(quietPopupServices(streamer, settings, opener), QStringLiteral("text"), LLMAction(LLMAction::Kind::summarize), false, false,
                       std::make_unique<CustomCodeSyntaxHighlighter>());
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        QCoreApplication::processEvents();

        std::vector<double> frames;
        for (qsizetype at = 0; at < answer.size();) {
            const double start = threadMilliseconds();
            for (int i = 0; i < kPiecesPerFrame && at < answer.size(); ++i, at += kPieceLength)
                streamer.requests[0].send(answer.mid(at, kPieceLength));
            QCoreApplication::processEvents(); // the pieces reach the conversation
            view.renderFrame();
            QCoreApplication::processEvents(); // layout and painting
            frames.push_back(threadMilliseconds() - start);
        }

        const size_t quarter = frames.size() / 4;
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        state.counters["pieces"] = double(answer.size() / kPieceLength);
        state.counters["frames"] = double(frames.size());
        state.counters["total_ms"] = std::accumulate(frames.begin(), frames.end(), 0.0);
        state.counters["worst_frame_ms"] = sorted.back();
        state.counters["p99_frame_ms"] = sorted[sorted.size() * 99 / 100];
        state.counters["median_frame_ms"] = sorted[sorted.size() / 2];
        state.counters["first_quarter_frame_ms"] = mean(frames, 0, quarter);
        state.counters["last_quarter_frame_ms"] = mean(frames, frames.size() - quarter, frames.size());
    }
}

BENCHMARK(streamLongAnswer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
