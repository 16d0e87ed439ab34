// One bundle changes on disk while the application runs over the scale root: it is renamed (the name a bundle shows
// is its folder's) to a name that sorts first, so that its tile is in view, and the figure runs until a tile of the
// main window's grid shows the new name. It holds the whole road: the kernel's report, the directory monitor's quiet
// interval (0.4 s), the rescan of the bundle's folder, the catalog's reconcile, the snapshot and the grid's update.
// Beside it, the rescan of that one folder alone.
#include "ScaleApplication.h"
#include "ScaleHostRoot.h"

#include <BerthixCatalog/AppDirectoryMonitor.h>
#include <BerthixCatalog/AppScanner.h>

#include <QDir>

#include <benchmark/benchmark.h>
#include <support/BenchmarkEventLoop.h>

namespace {

using BerthixBenchmark::ScaleApplication;
using BerthixBenchmark::ScaleHostRoot;

// In the user's own Applications folder, with a few hundred others.
constexpr int changedNumber = 7;

void oneBundleChangeReachesTheGrid(benchmark::State &state)
{
    const ScaleHostRoot &root = ScaleHostRoot::shared();
    constexpr int changed = changedNumber;
    const QString original = root.bundlePath(changed);
    const QString folder = original.section(QLatin1Char('/'), 0, -2);
    QString current = original;
    {
        const ScaleApplication application(root);
        if (!application.isReady()) {
            state.SkipWithError("the main window did not show the catalog");
            return;
        }
        int round = 0;
        for (auto _ : state) {
            // Letters, not numbers: the search benchmark's queries are digits and must not meet a changed name.
            const QString name = QStringLiteral("Aardvark ") + QChar(u'a' + round++ % 26);
            const QString renamed = folder + QLatin1Char('/') + name + QStringLiteral(".app");
            if (!QDir().rename(current, renamed)) {
                state.SkipWithError("the bundle could not be renamed");
                break;
            }
            current = renamed;
            if (!BerthixBenchmark::runUntil(
                    [&] { return application.gridShows(ScaleHostRoot::bundleIdentifier(changed), name); })) {
                state.SkipWithError("the grid did not show the changed bundle");
                break;
            }
        }
    }
    // The next start finds the bundle as generated.
    QDir().rename(current, original);
}
BENCHMARK(oneBundleChangeReachesTheGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The floor of the same change: a rescan of the changed bundle's folder alone, as the catalog rescans it after the
// report. The directory monitor's quiet interval ("quiet_interval_ms") comes on top of it, before the rescan begins.
void rescanOfTheChangedFolder(benchmark::State &state)
{
    const ScaleHostRoot &root = ScaleHostRoot::shared();
    const QString folder = root.bundlePath(changedNumber).section(QLatin1Char('/'), 0, -2);
    const BerthixAppScanner scanner;
    for (auto _ : state) {
        const BerthixAppRootScanResult result = scanner.scanRoot(folder);
        if (!result.records() || result.records()->isEmpty())
            state.SkipWithError("the rescan found no bundle");
    }
    state.counters["quiet_interval_ms"] = BerthixAppDirectoryMonitor(nullptr).debounceInterval() * 1000;
}
BENCHMARK(rescanOfTheChangedFolder)->Unit(benchmark::kMillisecond);

} // namespace
