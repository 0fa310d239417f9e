// The shapes of input whose cost once grew much faster than their size, each at doubling sizes: the
// time of a row must grow in proportion to its size. The view is an offscreen MarkdownView that lays
// out what it shows, as the pop-up does; a streamed answer is drawn once per piece, the worst case of
// the pop-up's once-a-frame drawing. Times are the CPU time of the one thread that does the work.
#include "OffscreenBenchmarks.h"
#include "capture/LinkDetector.h"
#include "markdown/MarkdownConversion.h"
#include "markdown/MarkdownView.h"
#include "shared/CustomCodeSyntaxHighlighter.h"

#include <benchmark/benchmark.h>

namespace {

QString nestedQuotes(qsizetype characters)
{
    return QStringLiteral("> ").repeated(characters / 2) + QLatin1Char('x');
}

QString nestedLists(qsizetype characters)
{
    return QStringLiteral("- ").repeated(characters / 2) + QLatin1Char('x');
}

QString autolinks(qsizetype characters)
{
    return QStringLiteral("<a@b.c> ").repeated(characters / 8);
}

QString longFence(qsizetype characters)
{
    const QString line = QStringLiteral("    int value = compute(value, 42); // ok\n");
    return QStringLiteral("```cpp\n") + line.repeated(characters / line.size());
}

// A block of markup, which runs on to its end marker and is shown as its text.
QString longMarkup(qsizetype characters)
{
    const QString line = QStringLiteral("  <p class=\"row\">value <b>42</b></p>\n");
    return QStringLiteral("<script>\n") + line.repeated(characters / line.size());
}

QString longParagraph(qsizetype characters)
{
    const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    return words.repeated(characters / words.size());
}

// Streams `answer` into a view `piece` characters at a time, one step per piece, then ends it. The text
// grows in place, as the pop-up's answer does.
void streamInPieces(const QString& answer, qsizetype piece)
{
    MarkdownView view;
    view.setTextWidth(550);
    QString shown;
    for (qsizetype at = 0; at < answer.size(); at += piece) {
        shown += QStringView(answer).sliced(at, std::min(piece, answer.size() - at));
        view.streamMarkdown(shown, at > 0);
    }
    while (view.rendersMore())
        view.streamMarkdown(shown, true);
    view.finishMarkdown(shown);
    while (view.rendersMore())
        view.streamMarkdown(shown, true);
}

void renderWhole(const QString& answer)
{
    MarkdownView view;
    view.setTextWidth(550);
    view.setMarkdown(answer);
}

QString oneToken(qsizetype characters)
{
    return QString(characters, QLatin1Char('a'));
}

QString bracketsAfterLink(qsizetype characters)
{
    return QStringLiteral("http://a/") + QString(characters, QLatin1Char(')'));
}

// Runs `work` on the input `shape` makes at the row's size; the row reports the input's length.
template <typename Work>
void measure(benchmark::State& state, QString (*shape)(qsizetype), Work work)
{
    const QString input = shape(state.range(0));
    for (auto _ : state)
        work(input);
    state.counters["chars"] = double(input.size());
}

void streamNestedQuotes(benchmark::State& state)
{
    measure(state, nestedQuotes, [](const QString& answer) { streamInPieces(answer, 2); });
}

void renderNestedQuotes(benchmark::State& state)
{
    measure(state, nestedQuotes, renderWhole);
}

void renderNestedLists(benchmark::State& state)
{
    measure(state, nestedLists, renderWhole);
}

void streamLongFence(benchmark::State& state)
{
    measure(state, longFence, [](const QString& answer) { streamInPieces(answer, 20); });
}

void streamLongMarkup(benchmark::State& state)
{
    measure(state, longMarkup, [](const QString& answer) { streamInPieces(answer, 20); });
}

// What the end of an answer costs when a long block was cut while it streamed: the block's parts joined
// again where they stand, in the steps that follow the end.
void drawWholeOnceEnded(benchmark::State& state, QString (*block)(qsizetype), const QString& end)
{
    const QString words = QStringLiteral("Some words before the block. ");
    const QString answer = words.repeated(MarkdownView::longestWhole / words.size()) + QStringLiteral("\n\n")
        + block(state.range(0)) + end + QStringLiteral("\n\nAfter it.");
    for (auto _ : state) {
        state.PauseTiming();
        MarkdownView view;
        view.setTextWidth(550);
        view.streamMarkdown(answer, false); // all drawn, the block cut, the answer not ended
        while (view.rendersMore())
            view.streamMarkdown(answer, true);
        state.ResumeTiming();
        view.finishMarkdown(answer);
        while (view.rendersMore())
            view.streamMarkdown(answer, true);
    }
    state.counters["chars"] = double(answer.size());
}

void drawLongFenceWholeOnceEnded(benchmark::State& state)
{
    drawWholeOnceEnded(state, longFence, QStringLiteral("```"));
}

void drawLongMarkupWholeOnceEnded(benchmark::State& state)
{
    drawWholeOnceEnded(state, longMarkup, QStringLiteral("</script>"));
}

void streamLongParagraph(benchmark::State& state)
{
    measure(state, longParagraph, [](const QString& answer) { streamInPieces(answer, 20); });
}

void streamLongToken(benchmark::State& state)
{
    measure(state, oneToken, [](const QString& answer) { streamInPieces(answer, 20); });
}

void plainTextOfNestedLists(benchmark::State& state)
{
    measure(state, nestedLists,
            [](const QString& answer) { benchmark::DoNotOptimize(MarkdownConversion::plainText(answer)); });
}

void plainTextOfAutolinks(benchmark::State& state)
{
    measure(state, autolinks,
            [](const QString& answer) { benchmark::DoNotOptimize(MarkdownConversion::plainText(answer)); });
}

void commonMarkOfNestedQuotes(benchmark::State& state)
{
    measure(state, nestedQuotes,
            [](const QString& answer) { benchmark::DoNotOptimize(MarkdownConversion::commonMark(answer)); });
}

void bracketsAfterALink(benchmark::State& state)
{
    measure(state, bracketsAfterLink,
            [](const QString& text) { benchmark::DoNotOptimize(detectLinksAndAddress(text)); });
}

void highlightOneLongToken(benchmark::State& state)
{
    measure(state, oneToken, [](const QString& code) {
        CustomCodeSyntaxHighlighter highlighter; // a new cache each time
        benchmark::DoNotOptimize(highlighter.highlightCode(code, QStringLiteral("cpp")));
    });
}

// Sizes double from `first` to `last`.
void doubling(benchmark::internal::Benchmark* benchmark, int64_t first, int64_t last)
{
    for (int64_t size = first; size <= last; size *= 2)
        benchmark->Arg(size);
    benchmark->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK(streamNestedQuotes)->Apply([](auto* b) { doubling(b, 500, 16'000); });
BENCHMARK(renderNestedQuotes)->Apply([](auto* b) { doubling(b, 2'000, 64'000); });
BENCHMARK(renderNestedLists)->Apply([](auto* b) { doubling(b, 2'000, 64'000); });
BENCHMARK(streamLongFence)->Apply([](auto* b) { doubling(b, 10'000, 160'000); });
BENCHMARK(streamLongMarkup)->Apply([](auto* b) { doubling(b, 10'000, 160'000); });
BENCHMARK(drawLongFenceWholeOnceEnded)->Apply([](auto* b) { doubling(b, 10'000, 160'000); });
BENCHMARK(drawLongMarkupWholeOnceEnded)->Apply([](auto* b) { doubling(b, 10'000, 160'000); });
BENCHMARK(streamLongParagraph)->Apply([](auto* b) { doubling(b, 10'000, 160'000); });
BENCHMARK(streamLongToken)->Apply([](auto* b) { doubling(b, 10'000, 160'000); });
BENCHMARK(plainTextOfNestedLists)->Apply([](auto* b) { doubling(b, 10'000, 640'000); });
BENCHMARK(plainTextOfAutolinks)->Apply([](auto* b) { doubling(b, 10'000, 640'000); });
BENCHMARK(commonMarkOfNestedQuotes)->Apply([](auto* b) { doubling(b, 10'000, 640'000); });
BENCHMARK(bracketsAfterALink)->Apply([](auto* b) { doubling(b, 10'000, 640'000); });
BENCHMARK(highlightOneLongToken)->Apply([](auto* b) { doubling(b, 25'000, 800'000); });

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
