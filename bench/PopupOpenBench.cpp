// What opening a pop-up costs the GUI thread, whatever was selected, on the offscreen platform: a
// read-aloud pop-up on selections of combining marks, right-to-left marks and prose up to 1.6 million
// characters, scrolled to the end of its text; and copying an answer whose table has 40,000 columns.
// Each row reports the worst GUI-thread step; no step may take longer than 50 ms, which this program
// checks: it reports an error and exits with a failure when a step breaks the bound.
#include "OffscreenBenchmarks.h"
#include "ThreadTime.h"
#include "answer/MessageBubbles.h"
#include "answer/PopupView.h"
#include "answer/QuietServices.h"
#include "markdown/MarkdownConversion.h"
#include "markdown/cmark/ParsedMarkdown.h"
#include "shared/CustomCodeSyntaxHighlighter.h"
#include "shared/SettingsStore.h"

#include "fakes/FakeUrlOpener.h"
#include "fakes/ScriptedAnswerStreamer.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

constexpr double kStepBoundMs = 50;
bool g_boundBroken = false;

double timed(const std::function<void()>& step)
{
    const double start = threadMilliseconds();
    step();
    return threadMilliseconds() - start;
}

void report(benchmark::State& state, qsizetype characters, const std::vector<double>& steps)
{
    const double worst = *std::max_element(steps.begin(), steps.end());
    state.counters["chars"] = double(characters);
    state.counters["steps"] = double(steps.size());
    state.counters["first_step_ms"] = steps.front();
    state.counters["worst_step_ms"] = worst;
    state.counters["total_ms"] = std::accumulate(steps.begin(), steps.end(), 0.0);
    if (worst > kStepBoundMs) {
        g_boundBroken = true;
        std::fprintf(stderr, "a step took %.1f ms of the GUI thread\n", worst);
        state.SkipWithError("a step took longer than 50 ms of the GUI thread");
    }
}

// Opens a read-aloud pop-up on `text` (made, shown and laid out: the first step), then scrolls to the
// end of what it shows, one step a turn, `scrolls` times; `shown` is how much of the text it shows then.
std::vector<double> openReadAloud(const QString& text, int scrolls, qsizetype& shown)
{
    QTemporaryDir home;
    SettingsStore settings(home.filePath(QStringLiteral("settings.json")));
    FakeUrlOpener opener;
    ScriptedAnswerStreamer streamer;
    std::unique_ptr<PopupView> view;
    std::vector<double> steps;
    steps.push_back(timed([&] {
        view = std::make_unique<PopupView>(quietPopupServices(streamer, settings, opener), text,
                                           LLMAction(LLMAction::Kind::respondToThis), true, false,
                                           std::make_unique<CustomCodeSyntaxHighlighter>());
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        QCoreApplication::processEvents();
    }));
    QScrollBar* bar = view->messageArea()->verticalScrollBar();
    for (int scroll = 0; scroll < scrolls; ++scroll) {
        steps.push_back(timed([&] {
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
            if (view->drawsMore()) // the frame the scroll asked for
                view->renderFrame();
            QCoreApplication::processEvents();
        }));
    }
    shown = view->findChild<ReadAloudTextBox*>()->shownText().size();
    steps.push_back(timed([&] { view.reset(); }));
    return steps;
}

void readAloud(benchmark::State& state, const QString& text)
{
    for (auto _ : state) {
        qsizetype shown = 0;
        const std::vector<double> steps = openReadAloud(text, 20, shown);
        state.counters["shown_chars"] = double(shown);
        state.counters["last_scroll_ms"] = steps[steps.size() - 2];
        report(state, text.size(), steps);
    }
}

QString prose(qsizetype size)
{
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    return words.repeated(size / words.size() + 1).left(size);
}

void combiningMarks100k(benchmark::State& state)
{
    readAloud(state, QStringLiteral("a") + QString(100'000, QChar(0x0301)));
}
void combiningMarks1600k(benchmark::State& state)
{
    readAloud(state, QStringLiteral("a") + QString(1'600'000, QChar(0x0301)));
}
void rightToLeftMarks100k(benchmark::State& state)
{
    readAloud(state, QString(100'000, QChar(0x200F)));
}
void prose1600k(benchmark::State& state)
{
    readAloud(state, prose(1'600'000));
}

// A header row, its delimiter row and body rows up to `size` characters, `columns` cells each.
QString table(int columns, qsizetype size)
{
    QString text = QStringLiteral("|a").repeated(columns) + QStringLiteral("|\n")
        + QStringLiteral("|-").repeated(columns) + QStringLiteral("|\n");
    do
        text += QStringLiteral("|b").repeated(columns) + QStringLiteral("|\n");
    while (text.size() < size);
    return text;
}

// Copy's road: the GUI thread hands the conversion over and takes its result; waiting is not its cost.
void copy(benchmark::State& state, const QString& answer)
{
    for (auto _ : state) {
        QObject receiver;
        bool done = false;
        std::vector<double> steps;
        steps.push_back(
            timed([&] { MarkdownConversion::plainText(answer, &receiver, [&](const QString&) { done = true; }); }));
        while (!done) {
            QThreadPool::globalInstance()->waitForDone(5);
            steps.push_back(timed([] { QCoreApplication::processEvents(); }));
        }
        report(state, answer.size(), steps);
    }
}

// One body row as wide as the argument.
void copyWideTable(benchmark::State& state)
{
    copy(state, QStringLiteral("Here it is:\n\n") + table(int(state.range(0)), 0));
}

// The widest table kept a table, as long as the GUI thread converts by itself.
void copyLongestWidestTableConvertedAtOnce(benchmark::State& state)
{
    const QString answer = table(ParsedMarkdown::maximumCells, MarkdownConversion::longestConvertedAtOnce - 1024);
    copy(state, answer.left(MarkdownConversion::longestConvertedAtOnce));
}

BENCHMARK(combiningMarks100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(combiningMarks1600k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(rightToLeftMarks100k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(prose1600k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(copyWideTable)
    ->Arg(1'000)
    ->Arg(40'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(copyLongestWidestTableConvertedAtOnce)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv, &g_boundBroken);
}
