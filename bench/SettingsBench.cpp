#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_ReadTypedSetting(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    store.set(Keys::OpenAITranslationModel, QStringLiteral("gpt-4o"));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.get(Keys::OpenAITranslationModel));
}
BENCHMARK(BM_ReadTypedSetting);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
