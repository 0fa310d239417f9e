// Route A against a GTK 3 editor (Mousepad) on the accessibility bus: the reader's call to the text,
// the whole capture on route A, and the two probes the first drag of a gesture makes on the GUI
// thread. Run it where scripts/test.sh runs the X11 tests.
#include "shared/SettingsStore.h"
#include "x11/target/X11SelectionServices.h"
#include "x11/target/X11TestPrograms.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

const QString kText = QStringLiteral("Read back through the accessibility bus: ü, ж and 中文 in a GTK editor.\n");
constexpr int kSelected = 40;

// A desktop's accessibility bus, the real X11 layer, and the editor with a selection made by the mouse.
struct Setup {
    Setup()
    {
        QProcess::execute(
            QStringLiteral("dbus-send"),
            {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
        editor.emplace(kText);
        editor->dragSelect(0, kSelected);
        if (!QTest::qWaitFor([this] { return services.accessibility.focusedElementSupportsSelectedText(); }, 5000))
            qWarning("The editor did not appear on the accessibility bus");
        source = services.identity.frontmostApplication();
    }

    QTemporaryDir home;
    SettingsStore settings{home.filePath(QStringLiteral("settings.json"))};
    X11SelectionServices services{settings};
    std::optional<GtkEditorProgram> editor;
    FrontmostApplication source;
};

Setup* g_setup = nullptr;

void BM_RouteA_GtkEditor_SelectionToText(benchmark::State& state)
{
    for (auto _ : state) {
        const SelectionReadResult read = g_setup->services.reader.readSelectedText(
            g_setup->source, SelectionTrigger::shortcut, std::nullopt);
        if (read.text != kText.left(kSelected))
            state.SkipWithError("route A did not read the editor's selection");
    }
}
BENCHMARK(BM_RouteA_GtkEditor_SelectionToText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_RouteA_GtkEditor_Capture(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<SelectedTextContext> context = g_setup->services.capture.captureHere(true);
        if (!context || context->Text != kText.left(kSelected))
            state.SkipWithError("the capture did not read the editor's selection");
    }
}
BENCHMARK(BM_RouteA_GtkEditor_Capture)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// What the first drag of a gesture costs the capture thread: both probes, as the gesture asks them.
void BM_GtkEditor_FirstDragProbes(benchmark::State& state)
{
    for (auto _ : state) {
        const bool offers = g_setup->services.accessibility.focusedElementSupportsSelectedText();
        const bool text = g_setup->services.accessibility.isTextElementUnderMouse() == true;
        if (!offers || !text)
            state.SkipWithError("the probes did not see the editor's text view");
    }
}
BENCHMARK(BM_GtkEditor_FirstDragProbes)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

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
