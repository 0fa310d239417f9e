#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// Runs the registered benchmarks in a QApplication (or the given kind of it), on Qt's offscreen platform
// unless another is named. The exit status is 1 when `boundBroken` was set meanwhile: a goal the
// benchmarks check.
template <typename Application = QApplication>
int runOffscreenBenchmarks(int argc, char** argv, const bool* boundBroken = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return boundBroken && *boundBroken ? 1 : 0;
}
