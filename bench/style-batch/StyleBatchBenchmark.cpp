// A style batch over 200 generated applications in a host root: each icon rendered in the style, journalled and put
// on its bundle, under the batch's transaction file. The renders run on a cpu lane of the given width (1, and the
// machine's width) while the bundle changes stay on the serial icon lane, so the two widths in one run show what the
// parallel renders gain. Beside them, the renders alone at the machine's width and the bundle changes alone, which
// tell where the time goes. Every round starts from an empty style cache, so each one renders again.
#include <BerthixApplication/Coordinator/BerthixAppAdapters.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BaseInject/QZAppEnvironment.h>
#include <BerthixSystem/Icons/BerthixIconStyleEngine.h>
#include <HostRoots/HostRootGenerator.h>
#include <PlatformAsync/Clock.h>
#include <PlatformAsync/TaskHandle.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <support/BenchmarkEventLoop.h>

#include <algorithm>
#include <functional>

namespace {

using BerthixBenchmark::await;
using BerthixBenchmark::runUntil;

constexpr int applicationCount = 200;
// A batch of 200 takes over a minute in a build with sanitizers.
constexpr std::chrono::minutes failSafe{10};

// The live lanes, except a cpu lane of its own width.
QZAppSchedulers schedulersWithCPUWidth(const std::shared_ptr<QThreadPool> &pool)
{
    const QZAppSchedulers live = QZDefaultAppSchedulers::live();
    QZAppWorkLane cpu([pool](QZAppWorkLane::Job job) { pool->start(std::move(job)); });
    return QZAppSchedulers(live.io(), cpu, live.serialFactory());
}

// 200 applications with icons in a host root, and a style coordinator over the real icon adapters. Made once for
// the whole run: the cpu lane's width is set by each benchmark.
class Fixture
{
public:
    static Fixture &shared(int cpuWidth)
    {
        // Kept to the end of the process, whose clean-up would come after the event loop's; only its folder goes
        // with the application object.
        static Fixture *const fixture = [] {
            qAddPostRoutine([] { fixture->m_folder.remove(); });
            return new Fixture;
        }();
        fixture->m_pool->setMaxThreadCount(cpuWidth);
        return *fixture;
    }

    Fixture()
        : m_paths(m_folder.filePath(QStringLiteral("root")), HostPaths::currentUserName())
        , m_generator(m_paths, QStringLiteral(BERTHIX_STAND_IN_DIR))
    {
        m_generator.createSkeleton();
        for (int index = 0; index < applicationCount; ++index) {
            const HostRoots::ApplicationSpec spec{QStringLiteral("App %1").arg(index),
                                                  QStringLiteral("com.example.app%1").arg(index),
                                                  QColor::fromHsv(index * 7 % 360, 200, 220)};
            const QString path = m_generator.createApplication(m_paths.applicationsDirectory(), spec);
            apps.append(
                BerthixDockApp(spec.bundleIdentifier, path, spec.name, std::nullopt, std::nullopt, 0, std::nullopt));
        }
        const QZAppSchedulers schedulers = schedulersWithCPUWidth(m_pool);
        const auto clock = std::make_shared<PlatformAsync::SystemClock>();
        runtime = BerthixRuntime::make(std::nullopt, QZAppEnvironment(m_folder.filePath(QStringLiteral("state"))),
                                       QStringLiteral("Current Dock"), schedulers, clock);
        const BerthixAppAdapters adapters = BerthixAppAdapters::live(runtime, schedulers, clock, m_paths);
        engine = adapters.iconStyleEngine;
        icons = BerthixIconCoordinator::make(runtime, schedulers, adapters.iconApplicator, adapters.aliasManager,
                                             nullptr, {}, clock);
        icons->bindManagementSession(QUuid::createUuid());
        styles = BerthixStyleCoordinator::make(runtime, icons, engine, schedulers);
        cacheDirectory = QDir(runtime->configDirectory()).filePath(QStringLiteral("style_cache"));
        // The source pictures are captured once per process: every measured batch finds them ready.
        for (const BerthixDockApp &app : std::as_const(apps))
            sources.append(await<std::optional<QByteArray>>([&] {
                               return icons->styleSourceIconData(app, {});
                           }).value_or(std::nullopt));
    }

    void emptyStyleCache() const { QDir(cacheDirectory).removeRecursively(); }

    QTemporaryDir m_folder;
    HostPaths m_paths;
    HostRoots::HostRootGenerator m_generator;
    std::shared_ptr<QThreadPool> m_pool = std::make_shared<QThreadPool>();
    QList<BerthixDockApp> apps;
    std::shared_ptr<BerthixRuntime> runtime;
    std::shared_ptr<BerthixIconStyleEngine> engine;
    std::shared_ptr<BerthixIconCoordinator> icons;
    std::shared_ptr<BerthixStyleCoordinator> styles;
    QString cacheDirectory;
    QList<std::optional<QByteArray>> sources;
};

const BerthixIconStyleID styles[] = {BerthixIconStyleID::sakura, BerthixIconStyleID::obsidian};

void styleBatch(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared(static_cast<int>(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.emptyStyleCache();
        state.ResumeTiming();
        const BerthixIconStyleID style = styles[round++ % 2];
        const std::optional<BerthixStyleBatchResult> result = await<BerthixStyleBatchResult>(
            [&fixture, style] { return fixture.styles->apply(style, fixture.apps); }, failSafe);
        if (!result || result->changedCount != applicationCount) {
            state.SkipWithError("the batch did not style every application");
            return;
        }
    }
    state.counters["cpu_width"] = double(state.range(0));
}
BENCHMARK(styleBatch)
    ->Arg(1)
    ->Arg(QZDefaultAppSchedulers::maximumCPUConcurrency())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The renders of a batch alone, all at once on the lane, from source images captured beforehand.
void rendersAlone(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared(static_cast<int>(state.range(0)));
    const QList<std::optional<QByteArray>> &sources = fixture.sources;
    const std::shared_ptr<BerthixIconStyleEngine> engine = fixture.engine;
    const QZAppWorkLane cpu = schedulersWithCPUWidth(fixture.m_pool).cpu();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.emptyStyleCache();
        state.ResumeTiming();
        const BerthixIconStyleID style = styles[round++ % 2];
        int rendered = 0;
        QList<PlatformAsync::TaskHandle<void>> renders;
        for (qsizetype index = 0; index < fixture.apps.size(); ++index) {
            renders.append(PlatformAsync::spawn([&, index](std::stop_token) -> QCoro::Task<void> {
                const BerthixDockApp app = fixture.apps.at(index);
                const std::optional<QByteArray> source = sources.at(index);
                const QString directory = fixture.cacheDirectory;
                QCoro::Task<std::optional<QString>> rendering = cpu.perform(
                    [engine, style, app, source, directory] { return engine->render(style, app, source, directory); },
                    {});
                if (co_await std::move(rendering))
                    ++rendered;
            }));
        }
        runUntil(
            [&] {
                return std::all_of(renders.cbegin(), renders.cend(),
                                   [](const auto &render) { return render.isFinished(); });
            },
            failSafe);
        if (rendered != applicationCount) {
            state.SkipWithError("a render failed");
            return;
        }
    }
    state.counters["cpu_width"] = double(state.range(0));
}
BENCHMARK(rendersAlone)
    ->Arg(1)
    ->Arg(QZDefaultAppSchedulers::maximumCPUConcurrency())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The bundle changes of a batch alone: each rendered icon journalled and put on its bundle, one after another.
void bundleChangesAlone(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared(QZDefaultAppSchedulers::maximumCPUConcurrency());
    const std::optional<BerthixStyleBatchResult> first = await<BerthixStyleBatchResult>(
        [&fixture] { return fixture.styles->apply(BerthixIconStyleID::sakura, fixture.apps); }, failSafe);
    if (!first || first->changedCount != applicationCount) {
        state.SkipWithError("the first batch failed");
        return;
    }
    const BerthixDomain::TextMap<QString> rendered = fixture.runtime->globalCustomIcons();
    for (auto _ : state) {
        const std::optional<bool> done = await<bool>(
            [&]() -> QCoro::Task<bool> {
                for (const BerthixDockApp &app : std::as_const(fixture.apps)) {
                    co_await fixture.icons->preparePhysicalMutation(app, {});
                    const BerthixIconApplyResult result =
                        co_await fixture.icons->applyIconFile(rendered.value(app.bundleID()), app, {});
                    if (result.isFailed())
                        co_return false;
                }
                co_return true;
            },
            failSafe);
        if (!done.value_or(false)) {
            state.SkipWithError("a bundle change failed");
            return;
        }
    }
}
BENCHMARK(bundleChangesAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
