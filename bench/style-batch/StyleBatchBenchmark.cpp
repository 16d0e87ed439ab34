// A style batch over 200 generated applications in a host root: each icon rendered in the style, journalled and put
// on its bundle, under the batch's transaction file. The renders run on a cpu lane of the given width (1, and the
// machine's width) while the bundle changes stay on the serial icon lane, so the two widths in one run show what the
// parallel renders gain. Beside them, the renders alone at both widths, the bundle changes alone, and the serial
// writes alone (the journal's rewrites and the icon files), the floor of a batch.
#include <BerthixApplication/Coordinator/BerthixAppAdapters.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BaseInject/QZAppEnvironment.h>
#include <BerthixSystem/Icons/BerthixIconStyleEngine.h>
#include <BerthixSystem/Icons/IconImages.h>
#include <BerthixSystem/Icons/IconWorkspace.h>
#include <HostPlatform/AtomicFile.h>
#include <HostRoots/HostRootGenerator.h>
#include <PlatformAsync/Clock.h>
#include <PlatformAsync/TaskHandle.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

// Each round starts from an empty style cache, in the other style than the round before, so that it renders again.
// `round` answers an error that ends the benchmark, or none.
void eachRound(benchmark::State &state, Fixture &fixture,
               const std::function<std::optional<const char *>(BerthixIconStyleID)> &round)
{
    const BerthixIconStyleID styles[] = {BerthixIconStyleID::sakura, BerthixIconStyleID::obsidian};
    int index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.emptyStyleCache();
        state.ResumeTiming();
        if (const std::optional<const char *> error = round(styles[index++ % 2])) {
            state.SkipWithError(*error);
            return;
        }
    }
    state.counters["cpu_width"] = double(fixture.m_pool->maxThreadCount());
}

void styleBatch(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared(static_cast<int>(state.range(0)));
    eachRound(state, fixture, [&fixture](BerthixIconStyleID style) -> std::optional<const char *> {
        const std::optional<BerthixStyleBatchResult> result = await<BerthixStyleBatchResult>(
            [&fixture, style] { return fixture.styles->apply(style, fixture.apps); }, failSafe);
        if (!result || result->changedCount != applicationCount)
            return "the batch did not style every application";
        return std::nullopt;
    });
}

// The renders of a batch alone, all at once on the lane, from source images captured beforehand.
void rendersAlone(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared(static_cast<int>(state.range(0)));
    const std::shared_ptr<BerthixIconStyleEngine> engine = fixture.engine;
    const QZAppWorkLane cpu = schedulersWithCPUWidth(fixture.m_pool).cpu();
    eachRound(state, fixture, [&](BerthixIconStyleID style) -> std::optional<const char *> {
        int rendered = 0;
        QList<PlatformAsync::TaskHandle<void>> renders;
        for (qsizetype index = 0; index < fixture.apps.size(); ++index) {
            renders.append(PlatformAsync::spawn([&, index](std::stop_token) -> QCoro::Task<void> {
                QCoro::Task<std::optional<QString>> rendering = cpu.perform(
                    [engine, style, app = fixture.apps.at(index), source = fixture.sources.at(index),
                     directory = fixture.cacheDirectory] { return engine->render(style, app, source, directory); },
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
        if (rendered != applicationCount)
            return "a render failed";
        return std::nullopt;
    });
}

// The icon files of one batch run beforehand, by application; none when it failed, which skips the benchmark.
std::optional<BerthixDomain::TextMap<QString>> styledOnce(benchmark::State &state, Fixture &fixture)
{
    const std::optional<BerthixStyleBatchResult> first = await<BerthixStyleBatchResult>(
        [&fixture] { return fixture.styles->apply(BerthixIconStyleID::sakura, fixture.apps); }, failSafe);
    if (!first || first->changedCount != applicationCount) {
        state.SkipWithError("the first batch failed");
        return std::nullopt;
    }
    return fixture.runtime->globalCustomIcons();
}

// The bundle changes of a batch alone: each rendered icon journalled and put on its bundle, one after another, with
// nothing prepared ahead.
void bundleChangesAlone(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared(QZDefaultAppSchedulers::maximumCPUConcurrency());
    const std::optional<BerthixDomain::TextMap<QString>> styled = styledOnce(state, fixture);
    if (!styled)
        return;
    const BerthixDomain::TextMap<QString> &rendered = *styled;
    for (auto _ : state) {
        const std::optional<bool> done = await<bool>(
            [&]() -> QCoro::Task<bool> {
                for (const BerthixDockApp &app : std::as_const(fixture.apps)) {
                    QCoro::Task<BerthixIconApplyResult> applying =
                        fixture.icons->reapplyConfiguredIcon(rendered.value(app.bundleID()), app, {});
                    if ((co_await std::move(applying)).isFailed())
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

// The writes a batch cannot leave out, one after another as the batch makes them: for each application the journal's
// two whole rewrites with their fsyncs (its original kept, then its change marked), against a journal that already
// holds every original, as in every batch of a session after its first, and its icon's file written as the bundle
// stores it, into a folder of its own. The floor of a batch whose renders run ahead.
void serialWritesAlone(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared(QZDefaultAppSchedulers::maximumCPUConcurrency());
    const std::optional<BerthixDomain::TextMap<QString>> styled = styledOnce(state, fixture);
    if (!styled)
        return;
    const BerthixDomain::TextMap<QString> &rendered = *styled;
    QList<QByteArray> pictures;
    for (const BerthixDockApp &app : std::as_const(fixture.apps)) {
        const std::optional<QImage> image = BerthixSystem::IconImages::load(rendered.value(app.bundleID()));
        pictures.append(image ? BerthixSystem::IconWorkspace::storedPicture(*image).value_or(QByteArray())
                              : QByteArray());
    }
    const QTemporaryDir folder;
    BerthixIconManagementSessionStore journal(folder.filePath(BerthixIconManagementSessionStore::fileName()));
    journal.bind(QUuid::createUuid());
    const auto originalOf = [&fixture](qsizetype index) {
        const std::optional<QByteArray> &picture = fixture.sources.at(index);
        return BerthixIconPhysicalSnapshot{false, picture,
                                           picture ? std::optional<QString>(QString::number(index)) : std::nullopt,
                                           std::nullopt, std::nullopt};
    };
    for (qsizetype index = 0; index < fixture.apps.size(); ++index)
        journal.prepare(fixture.apps.at(index), originalOf(index));
    for (auto _ : state) {
        for (qsizetype index = 0; index < fixture.apps.size(); ++index) {
            const BerthixDockApp &app = fixture.apps.at(index);
            journal.prepare(app, originalOf(index));
            HostPlatform::writeFileAtomically(folder.filePath(QString::number(index)), pictures.at(index));
            journal.markApplied(app.bundleID(), BerthixManagedIconMutationRoute::direct, QStringLiteral("applied"),
                                std::nullopt);
        }
    }
    state.counters["journal_bytes"] = double(QFileInfo(journal.recordURL()).size());
}

void measuredTwice(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
}

// The cpu lane at a width of 1 and at its own width, in the same run.
void atBothWidths(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(1)->Arg(QZDefaultAppSchedulers::maximumCPUConcurrency())->Apply(measuredTwice);
}

BENCHMARK(styleBatch)->Apply(atBothWidths);
BENCHMARK(rendersAlone)->Apply(atBothWidths);
BENCHMARK(bundleChangesAlone)->Apply(measuredTwice);
BENCHMARK(serialWritesAlone)->Apply(measuredTwice);

} // namespace
