// A profile switch over the scale root with the whole application running: the switch to the next of the 20 profiles
// is handed to the application's coordinator as the main window hands it, and the figure runs until the restarted
// stand-in Dock shows that profile's 60 applications in order; the verification that follows ends before the next
// switch, untimed. Of the figure, the profile-sync delay (300 ms, "profile_sync_delay_ms") is a fixed wait before the
// sync begins; the rest compares with the bare Dock round through the stand-ins of the same root (export, import,
// restart and the wait for the new Dock).
#include "ScaleApplication.h"
#include "ScaleHostRoot.h"

#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixDomain/DockState.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/Workspace/StandInLocations.h>
#include <PlatformAsync/TaskHandle.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <support/BareDockRound.h>
#include <support/BenchmarkEventLoop.h>

namespace {

using BerthixBenchmark::ScaleApplication;
using BerthixBenchmark::ScaleHostRoot;
using HostPlatform::PropertyList;

// The applications the stand-in Dock records it shows, in order; none while the record cannot be read.
QStringList shownApplications(const HostPaths &paths)
{
    QFile record(HostPlatform::StandInLocations::dockShownFile(paths));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    QStringList identifiers;
    try {
        const PropertyList shown = HostPlatform::PropertyListCodec::decode(record.readAll());
        const PropertyList *domain =
            shown.asDictionary() ? shown.asDictionary()->value(QStringLiteral("domain")) : nullptr;
        const PropertyList *tiles = domain && domain->asDictionary()
                                        ? domain->asDictionary()->value(QStringLiteral("persistent-apps"))
                                        : nullptr;
        if (!tiles || !tiles->asArray())
            return {};
        for (const PropertyList &tile : *tiles->asArray()) {
            const PropertyList *data =
                tile.asDictionary() ? tile.asDictionary()->value(QStringLiteral("tile-data")) : nullptr;
            const PropertyList *identifier = data && data->asDictionary()
                                                 ? data->asDictionary()->value(QStringLiteral("bundle-identifier"))
                                                 : nullptr;
            identifiers.append(identifier ? identifier->asText().value_or(QString()) : QString());
        }
    } catch (const std::exception &) {
        // Caught while the Dock writes it; read again on the next look.
        return {};
    }
    return identifiers;
}

QCoro::Task<void> switchTo(std::shared_ptr<BerthixAppCoordinator> coordinator, QString profile)
{
    QCoro::Task<void> handling = coordinator->handle(BerthixAppIntent::switchProfile(std::move(profile)));
    co_await std::move(handling);
}

void profileSwitchAtScale(benchmark::State &state)
{
    const ScaleHostRoot &root = ScaleHostRoot::shared();
    const ScaleApplication application(root);
    if (!application.isReady()) {
        state.SkipWithError("the main window did not show the catalog");
        return;
    }
    // The Dock's record changes without an event of this process: the loop looks at it every few milliseconds, and
    // reads it only when a new one has been written.
    QTimer look;
    look.start(2);
    QDateTime recordWritten;
    QStringList shown;
    const auto showsProfile = [&](const QStringList &expected) {
        const QDateTime written = QFileInfo(HostPlatform::StandInLocations::dockShownFile(root.paths()))
                                      .fileTime(QFileDevice::FileModificationTime);
        if (written != recordWritten) {
            recordWritten = written;
            shown = shownApplications(root.paths());
        }
        return shown == expected;
    };
    const BerthixRuntime &runtime = *application.coordinator()->adapters().configStore;
    // The sync ends with the verification of what the Dock shows; the next switch begins only then, so that no switch
    // queues behind the verification of the one before.
    const auto verified = [&runtime] {
        return std::holds_alternative<BerthixDockSyncState::Applied>(runtime.runtimeState().dockSyncState.value());
    };
    int profile = 0;
    for (auto _ : state) {
        profile = (profile + 1) % ScaleHostRoot::profileCount;
        const QStringList expected = ScaleHostRoot::profileBundleIdentifiers(profile);
        const PlatformAsync::TaskHandle<void> switching =
            PlatformAsync::spawn([coordinator = application.coordinator(), name = ScaleHostRoot::profileName(profile)](
                                     std::stop_token) { return switchTo(coordinator, name); });
        if (!BerthixBenchmark::runUntil([&] { return switching.isFinished() && showsProfile(expected); })) {
            state.SkipWithError("the Dock did not show the profile switched to");
            return;
        }
        state.PauseTiming();
        const bool settled = BerthixBenchmark::runUntil(verified);
        state.ResumeTiming();
        if (!settled) {
            state.SkipWithError("the switch's verification did not end");
            return;
        }
    }
    state.counters["profile_sync_delay_ms"] = double(BerthixDockEffect::profileSyncDelay.count());
}
BENCHMARK(profileSwitchAtScale)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void bareDockRoundOnTheScaleRoot(benchmark::State &state)
{
    const HostPaths &paths = ScaleHostRoot::shared().paths();
    for (auto _ : state)
        BerthixBenchmark::bareDockRound(paths);
}
BENCHMARK(bareDockRoundOnTheScaleRoot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
