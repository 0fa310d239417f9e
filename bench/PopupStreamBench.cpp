// Streams long answers into the answer pop-up on the offscreen platform, a few pieces per frame, and
// measures the GUI thread: the total, the worst frame, and the frames of the first and last quarters
// (equal when the cost of a piece does not grow with the answer). The 1 MB answers mix every costly
// shape; no frame of theirs may take longer than 50 ms, which this program checks: it reports an error
// and exits with a failure when a frame breaks the bound.
#include "OffscreenBenchmarks.h"
#include "ThreadTime.h"
#include "answer/PopupView.h"
#include "answer/QuietServices.h"
#include "answer/SampleAnswer.h"
#include "shared/CustomCodeSyntaxHighlighter.h"
#include "shared/SettingsStore.h"

#include "fakes/FakeUrlOpener.h"
#include "fakes/ScriptedAnswerStreamer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

constexpr int kPieceLength = 4;
constexpr double kFrameBoundMs = 50;
bool g_boundBroken = false;

double mean(const std::vector<double>& values, size_t from, size_t to)
{
    return std::accumulate(values.begin() + from, values.begin() + to, 0.0) / double(to - from);
}

// About a megabyte of what a runaway service might send: ordinary sections, then one long code fence,
// one long paragraph, one long token, quotes and list items nested thousands deep, and sections again.
QString hostileAnswer()
{
    const QString sections = sampleMarkdownAnswer(250'000);
    const QString code = QStringLiteral("    int value = compute(value, 42); // ok\n");
    const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    return sections + QStringLiteral("```cpp\n") + code.repeated(4'000) + QStringLiteral("```\n\n")
        + words.repeated(4'000) + QStringLiteral("\n\n") + QString(100'000, QLatin1Char('a')) + QStringLiteral("\n\n")
        + QStringLiteral("> ").repeated(25'000) + QStringLiteral("deep\n\n") + QStringLiteral("- ").repeated(25'000)
        + QStringLiteral("deep\n\n") + sections;
}

// Sends `answer` to a new pop-up, `perFrame` characters before each frame, then ends it and draws
// frames until nothing waits; records the GUI-thread time of each frame, from drawing to painting.
std::vector<double> streamIntoPopup(const QString& answer, qsizetype perFrame)
{
    QTemporaryDir home;
    SettingsStore settings(home.filePath(QStringLiteral("settings.json")));
    FakeUrlOpener opener;
    ScriptedAnswerStreamer streamer;
    PopupView view(quietPopupServices(streamer, settings, opener), QStringLiteral("text"),
                   LLMAction(LLMAction::Kind::summarize), false, false,
                   std::make_unique<CustomCodeSyntaxHighlighter>());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QCoreApplication::processEvents();

    std::vector<double> frames;
    const auto frame = [&](const std::function<void()>& send) {
        send();
        QCoreApplication::processEvents(); // the pieces reach the conversation, each in a step of its own
        const double start = threadMilliseconds();
        view.renderFrame();
        QCoreApplication::processEvents(); // layout and painting
        frames.push_back(threadMilliseconds() - start);
    };
    for (qsizetype at = 0; at < answer.size(); at += perFrame) {
        frame([&] {
            for (qsizetype piece = at; piece < std::min(at + perFrame, answer.size()); piece += kPieceLength)
                streamer.requests[0].send(answer.mid(piece, kPieceLength));
        });
    }
    frame([&] { streamer.requests[0].finish(); });
    while (view.drawsMore()) // the pop-up still has text to draw
        frame([] {});
    return frames;
}

void report(benchmark::State& state, const QString& answer, const std::vector<double>& frames)
{
    const size_t quarter = frames.size() / 4;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    state.counters["chars"] = double(answer.size());
    state.counters["frames"] = double(frames.size());
    state.counters["total_ms"] = std::accumulate(frames.begin(), frames.end(), 0.0);
    state.counters["worst_frame_ms"] = sorted.back();
    state.counters["p99_frame_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["median_frame_ms"] = sorted[sorted.size() / 2];
    state.counters["first_quarter_frame_ms"] = mean(frames, 0, quarter);
    state.counters["last_quarter_frame_ms"] = mean(frames, frames.size() - quarter, frames.size());
}

void checkFrameBound(benchmark::State& state, const std::vector<double>& frames)
{
    const auto worst = std::max_element(frames.begin(), frames.end());
    if (*worst > kFrameBoundMs) {
        g_boundBroken = true;
        std::fprintf(stderr, "frame %zd of %zu took %.1f ms; %zd frames over %.0f ms\n", worst - frames.begin(),
                     frames.size(), *worst,
                     std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > kFrameBoundMs; }),
                     kFrameBoundMs);
        state.SkipWithError("a frame took longer than 50 ms of the GUI thread");
    }
}

void streamLongAnswer(benchmark::State& state)
{
    const QString answer = sampleMarkdownAnswer(80'000);
    for (auto _ : state)
        report(state, answer, streamIntoPopup(answer, 4 * kPieceLength));
}

// Each frame's time is its best of three runs: the machine's own hiccups, which strike one run, do not
// count against the bound; a frame that is slow by itself is slow in every run.
void checkHostileMegabyte(benchmark::State& state, qsizetype perFrame)
{
    const QString answer = hostileAnswer();
    for (auto _ : state) {
        std::vector<double> best = streamIntoPopup(answer, perFrame);
        for (int run = 1; run < 3; ++run) {
            const std::vector<double> frames = streamIntoPopup(answer, perFrame);
            for (size_t i = 0; i < std::min(best.size(), frames.size()); ++i)
                best[i] = std::min(best[i], frames[i]);
        }
        report(state, answer, best);
        checkFrameBound(state, best);
    }
}

// A fast service: about 1,000 tokens a second, 64 characters a frame.
void streamHostileMegabyte(benchmark::State& state)
{
    checkHostileMegabyte(state, 16 * kPieceLength);
}

// The whole megabyte arrives before the first frame is drawn.
void burstHostileMegabyte(benchmark::State& state)
{
    checkHostileMegabyte(state, 2 * 1024 * 1024); // more than the whole answer
}

BENCHMARK(streamLongAnswer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(streamHostileMegabyte)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(burstHostileMegabyte)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv, &g_boundBroken);
}
