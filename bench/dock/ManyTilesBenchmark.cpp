// A Dock of many application tiles, from a few hundred to the 30,000 of a damaged or hostile preferences file: what
// one reading of the Dock costs the "dock" lane (the export decoded, the tile limit checked, the layout items, both
// fingerprints), and the thumbnail writes of as many applications into one folder. Each grows in proportion to the
// tiles; the figures per tile show that it stays so.
#include <benchmark/benchmark.h>

#include <BerthixSystem/Dock/DockManagedState.h>
#include <BerthixSystem/Dock/DockPlist.h>
#include <BerthixSystem/Dock/DockTiles.h>
#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/PropertyListCodec.h>

#include <QTemporaryDir>

namespace {

using namespace BerthixSystem;
using HostPlatform::PropertyList;

PropertyList applicationTile(int number)
{
    const QString name = QStringLiteral("Tile %1").arg(number);
    PropertyList::Dictionary fileData;
    fileData.set(QStringLiteral("_CFURLString"),
                 PropertyList::text(DockTiles::directoryURLText(QStringLiteral("/Applications/") + name + u".app")));
    fileData.set(QStringLiteral("_CFURLStringType"), PropertyList::integer(15));
    PropertyList::Dictionary tileData;
    tileData.set(QStringLiteral("bundle-identifier"),
                 PropertyList::text(QStringLiteral("org.example.tile%1").arg(number)));
    tileData.set(QStringLiteral("file-data"), fileData);
    tileData.set(QStringLiteral("file-label"), PropertyList::text(name));
    tileData.set(QStringLiteral("file-mod-date"), PropertyList::integer(1'797'225'124));
    tileData.set(QStringLiteral("file-type"), PropertyList::integer(41));
    PropertyList::Dictionary tile;
    tile.set(QStringLiteral("GUID"), PropertyList::integer(5000 + number));
    tile.set(QStringLiteral("tile-type"), PropertyList::text(QStringLiteral("file-tile")));
    tile.set(QStringLiteral("tile-data"), tileData);
    return PropertyList(tile);
}

// The Dock's domain as `defaults export` prints it.
QByteArray exportOfTiles(int tiles)
{
    PropertyList::Array pinned;
    pinned.reserve(std::size_t(tiles));
    for (int number = 0; number < tiles; ++number)
        pinned.push_back(applicationTile(number));
    PropertyList::Dictionary dock;
    dock.set(QStringLiteral("persistent-apps"), pinned);
    dock.set(QStringLiteral("tilesize"), PropertyList::real(48));
    return HostPlatform::PropertyListCodec::encode(PropertyList(dock), HostPlatform::PropertyListFormat::Xml);
}

// What every reading of the store does with the export, and what the start's readings derive from it. A Dock
// beyond the tile limit is refused after the decoding, which is what its refusal costs.
void readingOfTiles(benchmark::State &state)
{
    const QByteArray bytes = exportOfTiles(int(state.range(0)));
    for (auto _ : state) {
        const DockPlist::Dictionary dock = DockPlist::parseDictionary(bytes, BerthixDockStoreError::invalidDockPlist());
        if (DockTiles::tileCount(dock) > DockTiles::tileLimit)
            continue;
        benchmark::DoNotOptimize(DockTiles::dockItems(DockTiles::pinnedTiles(dock)));
        benchmark::DoNotOptimize(DockManagedState::managedFingerprint(dock));
        benchmark::DoNotOptimize(DockManagedState::tileIdentityFingerprint(dock));
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["per_tile"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One thumbnail per application, each written whole into the same folder, as the icon loader writes them.
void thumbnailWritesIntoOneFolder(benchmark::State &state)
{
    const QByteArray thumbnail(6 * 1024, 'p');
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        state.ResumeTiming();
        for (int number = 0; number < state.range(0); ++number)
            HostPlatform::writeFileAtomically(folder.filePath(QStringLiteral("%1.iconcache").arg(number)), thumbnail);
    }
    state.counters["per_write"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(readingOfTiles)->Arg(500)->Arg(2000)->Arg(6000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(thumbnailWritesIntoOneFolder)->Arg(1500)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
