// Building the main window's snapshot, which happens on every published change: the target is well under one 60 Hz
// frame for a large catalog.
#include <benchmark/benchmark.h>

#include <BerthixDomain/DockState.h>

#include "DomainBenchmarkData.h"

namespace {

const char *const sortModes[] = {"recent", "name_az", "color"};

BerthixDockState largeState(benchmark::State &state)
{
    const QString mode = QString::fromLatin1(sortModes[state.range(0)]);
    state.SetLabel(sortModes[state.range(0)]);
    return BerthixDockState(DomainBenchmarkData::largeConfig(mode),
                            DomainBenchmarkData::largeRuntime(QStringLiteral("  cation 1")));
}

// From an app state already derived; the active group's icon states, built by the first snapshot, are kept.
void makeSnapshot(benchmark::State &state)
{
    const BerthixAppState appState = largeState(state).appState(std::nullopt);
    for (auto _ : state)
        benchmark::DoNotOptimize(appState.makeSnapshot(std::nullopt));
}

// What the application layer does on each publish: derive the app state, then the snapshot.
void deriveAppStateAndSnapshot(benchmark::State &state)
{
    const BerthixDockState dockState = largeState(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(dockState.appState(std::nullopt).makeSnapshot(std::nullopt));
}

BENCHMARK(makeSnapshot)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(deriveAppStateAndSnapshot)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
