// A plug-in command writing without end on both outputs, cut at the output limit of 1 MiB: the peak
// resident memory the run adds to the process that runs it (peak_growth_MiB), which must stay a few
// times the limit whatever the child writes (the text handed back is 2 MiB of UTF-16 itself). The
// peak is the process's own high mark, so the run is timed once per process.
#include "actions/PluginCommand.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

static double peakResidentMiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

static void BM_EndlessWriterPeakMemory(benchmark::State& state)
{
    double growth = 0;
    for (auto _ : state) {
        const double before = peakResidentMiB();
        const PluginCommandRun run = runPluginCommand(QString(), QStringLiteral("/bin/sh"),
                                                      {QStringLiteral("-c"), "yes out & exec yes err >&2"}, {});
        growth = peakResidentMiB() - before;
        benchmark::DoNotOptimize(run);
    }
    state.counters["peak_growth_MiB"] = growth;
}
BENCHMARK(BM_EndlessWriterPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
