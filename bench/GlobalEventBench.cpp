// The global event handler on pointer moves while a bar is shown (it runs for every move on the
// desktop), the map of each recorded position to Qt's, and the whole road of a pointer move from the
// X server to that handler.
#include "app/SelectionGestureMonitorFixture.h"
#include "platform/DevicePixels.h"
#include "platform/x11/X11GlobalInputMonitor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <benchmark/benchmark.h>

// Xlib last: its macros clash with Qt's. Its `KeyCode` type and `None` would hide ours.
#define KeyCode X11KeyCode
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef KeyCode
#undef None

// Every heap allocation of the process, Qt's containers (which call malloc) as well as operator new.
namespace {
std::atomic<long> g_allocations{0};
}

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);

void* malloc(std::size_t size) noexcept
{
    ++g_allocations;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept
{
    ++g_allocations;
    return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size) noexcept
{
    ++g_allocations;
    return __libc_realloc(memory, size);
}
}

static void BM_MouseMovedWithBarShown(benchmark::State& state)
{
    SelectionGestureMonitorFixture fixture;
    auto* bar = new QWidget;
    bar->setFixedSize(300, 40);
    fixture.screens.mouse = {550, 282};
    fixture.windows.showInPanel(bar, WindowType::Transparent, false);
    fixture.screens.mouse = {500, 330}; // near the bar: it stays
    const GlobalEvent moved{EventType::MouseMoved, KeyCode::None, 0};
    fixture.windows.hides.reserve(1 << 26); // the fixture's record of hides must not allocate either

    const long allocationsBefore = g_allocations;
    for (auto _ : state)
        fixture.monitor.handleGlobalEvent(moved);
    state.counters["allocations_per_event"] = benchmark::Counter(static_cast<double>(g_allocations - allocationsBefore)
                                                                 / static_cast<double>(state.iterations()));
    if (!fixture.windows.windowCtr())
        state.SkipWithError("the bar was hidden");
}
BENCHMARK(BM_MouseMovedWithBarShown);

// The monitor maps the position of every event it records through the screens.
static void BM_QtPositionOfARecordedEvent(benchmark::State& state)
{
    int step = 0;
    const long allocationsBefore = g_allocations;
    for (auto _ : state)
        benchmark::DoNotOptimize(qtPosition(QPoint(100 + (++step % 500), 100)));
    state.counters["allocations_per_event"] = benchmark::Counter(static_cast<double>(g_allocations - allocationsBefore)
                                                                 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_QtPositionOfARecordedEvent);

// From a pointer move injected through XTEST (as xdotool does) to the call of the handler.
static void BM_XRecordMotionToHandler(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    X11GlobalInputMonitor monitor;
    std::atomic<int> delivered{0};
    monitor.install(EventType::maskBit(EventType::MouseMoved), [&delivered](const GlobalEvent&) { ++delivered; });

    std::vector<double> latencies;
    int step = 0;
    for (auto _ : state) {
        const int x = 100 + (++step % 500); // always somewhere new: a move to where the pointer is sends nothing
        const int before = delivered;
        QElapsedTimer timer;
        timer.start();
        XTestFakeMotionEvent(display, -1, x, 100, CurrentTime);
        XSync(display, False); // a flush alone leaves Xvfb's input queue waiting for its next request
        while (delivered == before && timer.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (delivered == before) {
            state.SkipWithError("a move did not arrive within a second");
            break;
        }
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1e6);
    }
    if (!latencies.empty()) {
        std::nth_element(latencies.begin(), latencies.begin() + latencies.size() / 2, latencies.end());
        state.counters["median_us"] = latencies[latencies.size() / 2];
    }
    XCloseDisplay(display);
}
BENCHMARK(BM_XRecordMotionToHandler)->UseManualTime()->Iterations(2000);

int main(int argc, char** argv)
{
    // The handler needs no display; the XRecord road needs the X server named by DISPLAY.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
