// A profile switch end to end on a generated host root with the stand-in Dock: the intent's layout reaches the
// runtime, the coordinator writes the Dock inside its management session, restarts the Dock once and verifies what
// it shows. Beside it, in the same run, the bare cost of the same Dock round through the stand-ins alone (export,
// import, restart and the wait for the new Dock), and a switch to the profile the Dock already shows, which must
// cost no write and no restart.
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BerthixSystem/Config/BerthixConfigStore.h>
#include <HostRoots/HostRootGenerator.h>
#include <PlatformAsync/Clock.h>
#include <PlatformAsync/TaskHandle.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <support/BareDockRound.h>
#include <support/BenchmarkEventLoop.h>

#include <functional>

namespace {

using BerthixBenchmark::await;
using BerthixBenchmark::runUntil;

// A profile as large as users keep them.
constexpr int applicationCount = 60;

// A host root with the stand-ins, sixty applications pinned in the Dock, and a coordinator over it whose active
// profile is the Dock's layout.
class Fixture
{
public:
    Fixture()
        : m_paths(m_folder.filePath(QStringLiteral("root")), HostPaths::currentUserName())
        , m_generator(m_paths, QStringLiteral(BERTHIX_STAND_IN_DIR))
    {
        m_generator.createSkeleton();
        m_generator.installStandIns();
        QStringList bundles;
        for (int index = 0; index < applicationCount; ++index) {
            HostRoots::ApplicationSpec spec{QStringLiteral("App %1").arg(index),
                                            QStringLiteral("com.example.app%1").arg(index)};
            spec.withIcon = false;
            bundles.append(m_generator.createApplication(m_paths.applicationsDirectory(), spec));
        }
        m_generator.writeDockDomain(bundles);

        const QZAppSchedulers schedulers = QZDefaultAppSchedulers::live();
        runtime = BerthixRuntime::make(std::nullopt, QZAppEnvironment(m_folder.filePath(QStringLiteral("state"))),
                                       QStringLiteral("Current Dock"), schedulers,
                                       std::make_shared<PlatformAsync::SystemClock>());
        coordinator = BerthixAppCoordinator::make(BerthixAppAdapters::live(runtime, schedulers, nullptr, m_paths));
        const std::optional<bool> started = await<bool>([this]() -> QCoro::Task<bool> {
            co_await coordinator->start();
            co_return true;
        });
        ready = started.has_value() && runtime->activeProfile().dockLayout.size() == applicationCount;
    }

    ~Fixture()
    {
        await<bool>([this]() -> QCoro::Task<bool> {
            co_await coordinator->stop();
            co_return true;
        });
        coordinator.reset();
        runtime.reset();
        // The cancelled tasks end on the event loop's next turns.
        QTimer settled;
        settled.setSingleShot(true);
        settled.start(100);
        runUntil([&] { return !settled.isActive(); });
        HostRoots::stopRootProcesses(m_paths);
    }

    bool sync() const
    {
        const std::optional<bool> synced =
            await<bool>([this] { return coordinator->syncNow(BerthixOperationContext{}, std::nullopt, false, false); });
        return synced.value_or(false);
    }

    int dockRestarts() const
    {
        QFile log(m_paths.logDirectory() + QStringLiteral("/launchctl.log"));
        return log.open(QIODevice::ReadOnly) ? static_cast<int>(log.readAll().count('\n')) : 0;
    }

    QDateTime dockPreferencesWritten() const
    {
        return QFileInfo(m_paths.preferencesDirectory() + QStringLiteral("/com.apple.dock.plist")).lastModified();
    }

    const HostPaths &paths() const { return m_paths; }

    std::shared_ptr<BerthixRuntime> runtime;
    std::shared_ptr<BerthixAppCoordinator> coordinator;
    bool ready = false;

private:
    QTemporaryDir m_folder;
    HostPaths m_paths;
    HostRoots::HostRootGenerator m_generator;
};

// Two layouts that differ in order, so every switch changes the Dock.
QList<BerthixDockLayoutItem> reversed(QList<BerthixDockLayoutItem> items)
{
    std::reverse(items.begin(), items.end());
    return items;
}

void profileSwitchEndToEnd(benchmark::State &state)
{
    Fixture fixture;
    if (!fixture.ready) {
        state.SkipWithError("the coordinator did not import the Dock");
        return;
    }
    const QList<BerthixDockLayoutItem> layouts[] = {reversed(fixture.runtime->activeProfile().dockLayout),
                                                    fixture.runtime->activeProfile().dockLayout};
    const int restartsBefore = fixture.dockRestarts();
    int round = 0;
    for (auto _ : state) {
        fixture.runtime->setActiveDockItems(layouts[round++ % 2]);
        if (!fixture.sync()) {
            state.SkipWithError("the switch did not reach the Dock");
            return;
        }
    }
    state.counters["restarts_per_switch"] =
        double(fixture.dockRestarts() - restartsBefore) / double(state.iterations());
}
BENCHMARK(profileSwitchEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

void bareExportImportRestart(benchmark::State &state)
{
    Fixture fixture;
    for (auto _ : state)
        BerthixBenchmark::bareDockRound(fixture.paths());
}
BENCHMARK(bareExportImportRestart)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

void unchangedProfile(benchmark::State &state)
{
    Fixture fixture;
    if (!fixture.ready || !fixture.sync()) {
        state.SkipWithError("the coordinator did not take over the Dock");
        return;
    }
    const int restartsBefore = fixture.dockRestarts();
    const QDateTime writtenBefore = fixture.dockPreferencesWritten();
    for (auto _ : state) {
        if (!fixture.sync()) {
            state.SkipWithError("the sync failed");
            return;
        }
    }
    if (fixture.dockRestarts() != restartsBefore || fixture.dockPreferencesWritten() != writtenBefore)
        state.SkipWithError("an unchanged profile wrote or restarted the Dock");
}
BENCHMARK(unchangedProfile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
