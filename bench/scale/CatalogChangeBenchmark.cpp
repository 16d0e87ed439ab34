// One bundle changes on disk while the application runs over the scale root: it is renamed (the name a bundle shows
// is its folder's) to a name that sorts first, so that its tile is in view, and the figure runs until a tile of the
// main window's grid shows the new name. It holds the whole road: the kernel's report, the directory monitor's quiet
// interval (0.4 s), the rescan of the bundle's folder, the catalog's reconcile, the snapshot and the grid's update.
// Beside it, the bare walk of the same scan folders: every bundle found and its Info.plist read and decoded, nothing
// else.
#include "ScaleApplication.h"
#include "ScaleHostRoot.h"

#include <HostPlatform/PropertyListCodec.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <benchmark/benchmark.h>
#include <support/BenchmarkEventLoop.h>

namespace {

using BerthixBenchmark::ScaleApplication;
using BerthixBenchmark::ScaleHostRoot;
using HostPlatform::PropertyListCodec;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void oneBundleChangeReachesTheGrid(benchmark::State &state)
{
    const ScaleHostRoot &root = ScaleHostRoot::shared();
    constexpr int changed = 7;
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

// Bundles are not entered: their insides are not applications.
int walk(const QString &folder)
{
    int found = 0;
    QDirIterator entries(folder, QDir::Dirs | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString entry = entries.next();
        if (!entry.endsWith(QLatin1String(".app"))) {
            found += walk(entry);
            continue;
        }
        benchmark::DoNotOptimize(PropertyListCodec::decode(readAll(entry + QStringLiteral("/Contents/Info.plist"))));
        ++found;
    }
    return found;
}

void bareWalkOfTheScanFolders(benchmark::State &state)
{
    const HostPaths &paths = ScaleHostRoot::shared().paths();
    const QStringList folders{paths.applicationsDirectory(), paths.systemApplicationsDirectory(),
                              paths.userApplicationsDirectory()};
    for (auto _ : state) {
        int found = 0;
        for (const QString &folder : folders)
            found += walk(folder);
        if (found != ScaleHostRoot::applicationCount)
            state.SkipWithError("the walk did not find every bundle");
    }
}
BENCHMARK(bareWalkOfTheScanFolders)->Unit(benchmark::kMillisecond);

} // namespace
