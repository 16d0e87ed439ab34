// 10,000 reducer actions of the kinds the application layer sends, over the large configuration: search and
// running-application changes, draft edits, debounced configuration changes and profile syncs.
#include <benchmark/benchmark.h>

#include <BerthixDomain/DockState.h>

#include "DomainBenchmarkData.h"

namespace {

QList<BerthixDockAction> actions(const BerthixConfig &config, const BerthixRuntimeState &runtime)
{
    using Intent = BerthixAppStateIntent;
    QList<BerthixDockAction> list;
    // The first action starts editing on the active profile's layout; the 9,999 that follow cycle
    // through six kinds by i % 6.
    list.append(BerthixDockAction::runtime(
        Intent::beginEditing(config.profiles.value(config.activeProfile).dockLayout, false)));
    for (int i = 1; i < 10'000; ++i) {
        switch (i % 6) {
        case 0:
            // Queries cycle through "app 0" to "app 49".
            list.append(BerthixDockAction::runtime(Intent::searchQueryChanged(QStringLiteral("app %1").arg(i % 50))));
            break;
        case 1:
            // Drops the first i % 10 of the 30 running apps, so the running list shrinks and grows
            // between actions.
            list.append(BerthixDockAction::runtime(Intent::runningAppsChanged(runtime.runningApps.mid(i % 10))));
            break;
        case 2:
            list.append(BerthixDockAction::runtime(
                Intent::editDraft(BerthixDraftEditIntent::moveToIndex(i % 40, (i * 7) % 41))));
            break;
        case 3:
            // Adds and removals take turns, so the draft keeps the size of a real Dock.
            if ((i / 6) % 2 == 0) {
                list.append(BerthixDockAction::runtime(Intent::editDraft(BerthixDraftEditIntent::add(
                    BerthixDockLayoutItem::fromApp(DomainBenchmarkData::installedApp(i % 2000))))));
            } else {
                list.append(BerthixDockAction::runtime(Intent::editDraft(BerthixDraftEditIntent::remove(40))));
            }
            break;
        case 4:
            // Sends the same configuration each time.
            list.append(BerthixDockAction::configurationChanged(config, BerthixDockPersistence::debounced));
            break;
        default:
            list.append(BerthixDockAction::requestProfileSync());
            break;
        }
    }
    return list;
}

void reduceTenThousandActions(benchmark::State &state)
{
    const BerthixConfig config = DomainBenchmarkData::largeConfig(QStringLiteral("recent"));
    const BerthixRuntimeState runtime = DomainBenchmarkData::largeRuntime(QString());
    const QList<BerthixDockAction> list = actions(config, runtime);
    for (auto _ : state) {
        // A fresh state on each iteration makes every pass start from the same configuration and
        // runtime.
        BerthixDockState dockState(config, runtime);
        for (const BerthixDockAction &action : list)
            benchmark::DoNotOptimize(BerthixDockReducer::reduce(dockState, action));
    }
    // Items are iterations times the 10,000 actions in the list.
    state.SetItemsProcessed(state.iterations() * list.size());
}

BENCHMARK(reduceTenThousandActions)->Unit(benchmark::kMillisecond);

} // namespace
