/*
 * Times what one bar costs the catalogue. A PluginManager is built once over a temporary settings
 * store, fake behaviours and French as the preferred language, and each iteration asks it for both
 * lists.
 */
#include "actions/ActionPreferences.h"
#include "actions/PluginManager.h"
#include "fakes/FakeActionBehaviours.h"
#include "fakes/FakePreferredLanguages.h"
#include "shared/SettingsStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// What showing one bar costs the catalogue: its two lists, each a whole new build of 63 actions.
static void BM_BarListsForOneBar(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    const FakePreferredLanguages languages({QStringLiteral("fr-FR")});
    const ActionPreferences preferences(store, languages);
    const FakeActionBehaviours behaviours;
    const PluginManager manager(preferences, store, behaviours);
    for (auto _ : state) {
        // DoNotOptimize keeps the lists from being dropped unused, so both builds count in the
        // time.
        benchmark::DoNotOptimize(manager.barActions());
        benchmark::DoNotOptimize(manager.moreActions());
    }
}
BENCHMARK(BM_BarListsForOneBar);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
