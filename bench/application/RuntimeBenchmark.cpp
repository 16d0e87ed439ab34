// The state runtime over the large catalog (2,000 installed applications, 20 profiles of 60 tiles): one write with
// the derivation of its main-window snapshot on the cpu lane and its publication (a typed search query), and a burst
// of 100 configuration changes that ends in one save of the whole configuration one second (on a manual clock) after
// the last change.
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BerthixSystem/Config/BerthixConfigStore.h>
#include <PlatformAsync/ManualClock.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>

#include "DomainBenchmarkData.h"

namespace {

using namespace std::chrono_literals;

// Every save that reaches the runtime's own "config" lane.
QZAppSchedulers countingSchedulers(const std::shared_ptr<int> &saves)
{
    const QZAppSchedulers live = QZDefaultAppSchedulers::live();
    auto factory = [live, saves](const QString &label, QZAppWorkQuality quality) {
        const QZAppWorkLane serial = live.makeSerial(label, quality);
        return QZAppWorkLane([serial, saves](QZAppWorkLane::Job job) {
            ++*saves;
            serial.enqueue(std::move(job));
        });
    };
    return QZAppSchedulers(live.io(), live.cpu(), factory);
}

// Sleeps in the event loop between events instead of spinning, so the main thread's time is the runtime's own.
bool runUntil(const std::function<bool()> &done)
{
    QTimer failSafe;
    failSafe.setSingleShot(true);
    failSafe.start(30000);
    while (!done()) {
        if (!failSafe.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QCoro::Task<void> take(BerthixApplication::LatestValueChannel<BerthixDockStateSnapshot> channel,
                       std::optional<BerthixDockStateSnapshot> &received)
{
    received = co_await channel.next();
}

class Fixture
{
public:
    Fixture()
    {
        auto store = std::make_shared<BerthixConfigStore>(std::nullopt, QZAppEnvironment(m_folder.path()));
        store->save(DomainBenchmarkData::largeConfig(QStringLiteral("recent")));
        runtime = BerthixRuntime::make(store, countingSchedulers(saves), clock);
        runtime->replaceRuntime(DomainBenchmarkData::largeRuntime(QString()));
        takeNewest();
    }

    // The snapshot of the runtime's current generation, as the app coordinator receives it.
    bool takeNewest()
    {
        const std::uint64_t wanted = runtime->generation();
        for (;;) {
            std::optional<BerthixDockStateSnapshot> received;
            QCoro::Task<void> taking = take(runtime->snapshots(), received);
            if (!runUntil([&] { return received.has_value(); }))
                return false;
            if (received->generation == wanted)
                return received->mainSnapshot.installedAppTotalCount == 2000;
        }
    }

    QTemporaryDir m_folder;
    std::shared_ptr<int> saves = std::make_shared<int>(0);
    std::shared_ptr<PlatformAsync::ManualClock> clock = std::make_shared<PlatformAsync::ManualClock>();
    std::shared_ptr<BerthixRuntime> runtime;
};

void deriveAndPublishOneSnapshot(benchmark::State &state)
{
    Fixture fixture;
    int query = 0;
    for (auto _ : state) {
        fixture.runtime->applyRuntime(
            BerthixAppStateIntent::searchQueryChanged(QStringLiteral("app %1").arg(query++ % 50)));
        if (!fixture.takeNewest()) {
            state.SkipWithError("the snapshot showed no application");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(deriveAndPublishOneSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

void burstOfOneHundredChangesSavedOnce(benchmark::State &state)
{
    Fixture fixture;
    const BerthixRuntime &runtime = *fixture.runtime;
    int round = 0;
    for (auto _ : state) {
        const int savesBefore = *fixture.saves;
        for (int change = 0; change < 100; ++change) {
            fixture.runtime->setGlobalCustomIcon(DomainBenchmarkData::bundleIDOf((round * 100 + change) % 2000),
                                                 QStringLiteral("/icons/%1.png").arg(change), false);
        }
        ++round;
        if (!runUntil([&] { return fixture.clock->sleeperCount() == 1; })) {
            state.SkipWithError("the debounced save never went to sleep");
            return;
        }
        fixture.clock->advance(1s);
        if (!runUntil([&] { return !runtime.isDirty(); }) || *fixture.saves != savesBefore + 1) {
            state.SkipWithError("the burst was not saved exactly once");
            return;
        }
        fixture.takeNewest();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(burstOfOneHundredChangesSavedOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
