// A Dock domain with one pinned tile of 80,000 keys (about 2 MB, well inside what the decoder accepts): what the
// "dock" lane spends on it, from decoding the export to the fingerprints and the comparison of two readings.
#include <benchmark/benchmark.h>

#include <BerthixSystem/Dock/DockManagedState.h>
#include <BerthixSystem/Dock/DockPlist.h>
#include <HostPlatform/PropertyListCodec.h>

namespace {

using namespace BerthixSystem;
using HostPlatform::PropertyList;

// Keys run from key-0 to key-79999, each with an integer value.
constexpr int tileKeys = 80'000;

// The domain holds one file-tile in persistent-apps whose tile-data carries all the keys, encoded
// in the requested format.
QByteArray largeTileDomain(HostPlatform::PropertyListFormat format)
{
    PropertyList::Dictionary::Entries entries;
    for (int key = 0; key < tileKeys; ++key)
        entries.push_back({QStringLiteral("key-%1").arg(key), PropertyList::integer(key)});
    const PropertyList::Dictionary tileData = PropertyList::Dictionary::fromEntries(std::move(entries));
    PropertyList::Dictionary tile;
    tile.set(QStringLiteral("tile-type"), PropertyList::text(QStringLiteral("file-tile")));
    tile.set(QStringLiteral("tile-data"), tileData);
    PropertyList::Dictionary dock;
    dock.set(QStringLiteral("persistent-apps"), PropertyList::Array{PropertyList(tile)});
    return HostPlatform::PropertyListCodec::encode(dock, format);
}

void decodeExport(benchmark::State &state)
{
    const QByteArray bytes = largeTileDomain(HostPlatform::PropertyListFormat::Xml);
    for (auto _ : state)
        benchmark::DoNotOptimize(DockPlist::parseDictionary(bytes, BerthixDockStoreError::invalidDockPlist()));
    // Reports throughput in bytes of the encoded XML that was decoded.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void managedFingerprint(benchmark::State &state)
{
    // Decoded once before the loop, so only the fingerprint is timed.
    const DockPlist::Dictionary dock = DockPlist::parseDictionary(
        largeTileDomain(HostPlatform::PropertyListFormat::Xml), BerthixDockStoreError::invalidDockPlist());
    for (auto _ : state)
        benchmark::DoNotOptimize(DockManagedState::managedFingerprint(dock));
}

void tileIdentityFingerprint(benchmark::State &state)
{
    const DockPlist::Dictionary dock = DockPlist::parseDictionary(
        largeTileDomain(HostPlatform::PropertyListFormat::Xml), BerthixDockStoreError::invalidDockPlist());
    for (auto _ : state)
        benchmark::DoNotOptimize(DockManagedState::tileIdentityFingerprint(dock));
}

// Two readings of one domain, as the verification and the restore compare them.
void compareTwoReadings(benchmark::State &state)
{
    const QByteArray bytes = largeTileDomain(HostPlatform::PropertyListFormat::Xml);
    // Decoded twice from the same bytes, so the comparison walks two separately built
    // dictionaries.
    const DockPlist::Dictionary first = DockPlist::parseDictionary(bytes, BerthixDockStoreError::invalidDockPlist());
    const DockPlist::Dictionary second = DockPlist::parseDictionary(bytes, BerthixDockStoreError::invalidDockPlist());
    // Both readings hold the same content, so the comparison has to visit every key.
    for (auto _ : state)
        benchmark::DoNotOptimize(DockPlist::equal(first, second));
}

BENCHMARK(decodeExport)->Unit(benchmark::kMillisecond);
BENCHMARK(managedFingerprint)->Unit(benchmark::kMillisecond);
BENCHMARK(tileIdentityFingerprint)->Unit(benchmark::kMillisecond);
BENCHMARK(compareTwoReadings)->Unit(benchmark::kMillisecond);

} // namespace
