// The capture against a real program on the X server: the look under the pointer at a drag's start,
// route A (selection to text, through the accessibility bus), route B through the target's copy
// (clipboard saved and restored), the whole capture on each route, and the capture of an xterm
// selection the gesture just made. Run it where scripts/test.sh runs the X11 tests.
#include "shared/SettingsStore.h"
#include "x11/target/X11SelectionServices.h"
#include "x11/target/X11TestPrograms.h"

#include "platform/DevicePixels.h"
#include "platform/x11/X11Connection.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

// The real X11 layer, and the target with a line selected by the mouse.
struct Setup {
    Setup()
    {
        target.setText(QStringLiteral("A selection to read back — with ü, ж and 中文, as in the tests."));
        target.focus(QStringLiteral("editor"));
        dragSelect(devicePosition(target.point(0)), devicePosition(target.point(40)));
        if (!QTest::qWaitFor([this] { return services.accessibility.focusedElementSupportsSelectedText(); }, 5000))
            qWarning("The target did not appear on the accessibility bus");
        // No PRIMARY selection, so that route B has to make the target copy.
        emptyPrimary();
        source = services.identity.frontmostApplication();
    }

    QTemporaryDir home;
    SettingsStore settings{home.filePath(QStringLiteral("settings.json"))};
    X11SelectionServices services{settings};
    TargetProgram target;
    FrontmostApplication source;
};

Setup* g_setup = nullptr;

void BM_RouteA_SelectionToText(benchmark::State& state)
{
    for (auto _ : state) {
        const SelectionReadResult read = g_setup->services.reader.readSelectedText(
            g_setup->source, SelectionTrigger::shortcut, std::nullopt);
        if (!read.text || read.text->size() != 40)
            state.SkipWithError("route A did not read the selection");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_RouteA_SelectionToText)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// The look a drag's start asks for, with the pointer over the target's text. With a scale of the
// target's own (QT_SCREEN_SCALE_FACTORS, which it shares with this program) the pointer is mapped into
// its pixels. A busy bus now and then answers a look late: such looks are counted, and more than one
// in ten is a fault.
void BM_TextUnderPointer(benchmark::State& state)
{
    const QPoint text = devicePosition(g_setup->target.point(5));
    xdotool({"mousemove", QString::number(text.x()), QString::number(text.y())});
    int64_t missed = 0;
    for (auto _ : state) {
        if (g_setup->services.accessibility.isTextElementUnderMouse() != true)
            ++missed;
    }
    state.counters["missed"] = double(missed);
    if (missed * 10 > int64_t(state.iterations()))
        state.SkipWithError("the look did not find the target's text");
}
BENCHMARK(BM_TextUnderPointer)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_RouteB_CopyAndRestore(benchmark::State& state)
{
    for (auto _ : state) {
        const SelectionReadResult read = g_setup->services.reader.copySelectedText(
            g_setup->source, SelectionTrigger::keys, std::nullopt, [] { return false; });
        if (!read.text || read.text->size() != 40)
            state.SkipWithError("route B did not copy the selection");
    }
}
BENCHMARK(BM_RouteB_CopyAndRestore)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_Capture(benchmark::State& state)
{
    const std::optional<bool> hint = state.range(0) ? std::optional<bool>(true) : std::nullopt;
    for (auto _ : state) {
        const std::optional<SelectedTextContext> context = g_setup->services.capture.captureHere(hint);
        if (!context || context->Text.size() != 40)
            state.SkipWithError("the capture did not read the selection");
    }
}
// 1: the hint says the element offers its selected text (route A); 0: no hint (route B, after 100 ms).
BENCHMARK(BM_Capture)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// A drag-select in xterm, which is not on the accessibility bus: the capture of the gesture that
// made its PRIMARY selection.
void BM_Capture_XtermGesture(benchmark::State& state)
{
    const QString line = QStringLiteral("printf 'a line of xterm to select'");
    XtermProgram xterm(line);
    X11Connection clock;
    const EventTime gestureStart = EventTime(clock.serverTime());
    dragSelect(xterm.cell(0), xterm.cell(int(line.size())));
    for (auto _ : state) {
        const std::optional<SelectedTextContext> context = g_setup->services.capture.captureHere(
            false, SelectionTrigger::drag, gestureStart);
        if (!context || context->Text != line)
            state.SkipWithError("the capture did not read xterm's selection");
    }
}
BENCHMARK(BM_Capture_XtermGesture)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup setup;
    g_setup = &setup;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
