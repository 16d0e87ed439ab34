// The icon style page in its per-application mode with 2,000 applications whose icons come from an in-memory
// provider: the first render of the page beside that of the page with an empty list, and an update in which one
// application's status changes beside an update with an equal state (built apart, so it is compared item by item).
// The counter says how many rows the change reconfigured per update.
#include <QCoreApplication>
#include <QVBoxLayout>

#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/Page.h>

#include <BerthixUI/IconStyleSettings/IconSettingsAppListView.h>
#include <BerthixUI/IconStyleSettings/IconSettingsRowView.h>
#include <BerthixUI/IconStyleSettings/IconSettingsSurfaceController.h>

#include <benchmark/benchmark.h>

#include <support/BenchmarkIcon.h>

namespace {

constexpr int appCount = 2000;
constexpr int changedIndex = 3;

QCoro::Task<std::optional<QByteArray>> answer(BerthixDockApp)
{
    co_return benchmarkIconPng();
}

QCoro::Task<std::shared_ptr<const BerthixStylePreviewImageAsset>> noStyle(BerthixIconStyleID, BerthixDockApp)
{
    co_return std::shared_ptr<const BerthixStylePreviewImageAsset>();
}

// Each call builds its own lists, so two states share no data and compare item by item.
BerthixIconSettingsState individualState(int count, bool changed = false)
{
    QList<BerthixIconSettingsItem> items;
    items.reserve(count);
    for (int number = 0; number < count; ++number)
        items.append({BerthixDockApp(QStringLiteral("com.example.app%1").arg(number),
                                     QStringLiteral("/Applications/App%1.app").arg(number),
                                     QStringLiteral("App %1").arg(number), std::nullopt, std::nullopt, 0, std::nullopt),
                      changed && number == changedIndex ? BerthixIconSettingsItemStatus::manual()
                                                        : BerthixIconSettingsItemStatus::system(),
                      std::nullopt});
    BerthixIconSettingsState state(std::nullopt, std::nullopt, {count, 0, 0, 0}, std::move(items), std::nullopt);
    state.mode = BerthixIconSettingsMode::individual;
    return state;
}

void settle()
{
    for (int turn = 0; turn < 50; ++turn)
        QCoreApplication::processEvents();
}

// As the program does at start: the views read a live design, not tokens built afresh at every read.
bool installDesign()
{
    static const bool installed = [] {
        prepareCoreUIDesign(QZUIDesignTokens::system());
        return true;
    }();
    return installed;
}

// The page in a shown window.
struct Page
{
    explicit Page(const BerthixIconSettingsState &state)
        : designInstalled(installDesign())
        , controller(
              state, [](BerthixDockApp app) { return answer(std::move(app)); },
              [](BerthixIconStyleID style, BerthixDockApp app) { return noStyle(style, std::move(app)); })
    {
        page = controller.makeRootPage(nullptr);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(page->contentView());
        window.resize(1000, 760);
        window.show();
        QCoreApplication::processEvents();
    }

    bool designInstalled;
    QWidget window;
    BerthixIconSettingsSurfaceController controller;
    std::shared_ptr<QZPage> page;
};

void firstRender(benchmark::State &benchmarkState, int count)
{
    const BerthixIconSettingsState state = individualState(count);
    for (auto _ : benchmarkState) {
        Page page(state);
        benchmark::DoNotOptimize(page.controller.appList()->visibleRows().size());
        benchmarkState.PauseTiming();
        settle();
        benchmarkState.ResumeTiming();
    }
}

void BM_FirstRender2000(benchmark::State &state)
{
    firstRender(state, appCount);
}
BENCHMARK(BM_FirstRender2000)->Unit(benchmark::kMillisecond);

void BM_FirstRenderEmpty(benchmark::State &state)
{
    firstRender(state, 0);
}
BENCHMARK(BM_FirstRenderEmpty)->Unit(benchmark::kMillisecond);

void BM_EqualStateUpdate(benchmark::State &benchmarkState)
{
    const std::array states{individualState(appCount), individualState(appCount)};
    Page page(states[0]);
    settle();
    std::size_t next = 1;
    for (auto _ : benchmarkState) {
        page.controller.update(states.at(next));
        next = 1 - next;
    }
}
BENCHMARK(BM_EqualStateUpdate)->Unit(benchmark::kMicrosecond);

void BM_OneStatusChanges(benchmark::State &benchmarkState)
{
    const std::array states{individualState(appCount), individualState(appCount, true)};
    Page page(states[0]);
    settle();
    const QList<BerthixIconSettingsRowView *> rows = page.controller.appList()->visibleRows();
    int configuredBefore = 0;
    for (const BerthixIconSettingsRowView *row : rows)
        configuredBefore += row->configurationCount();
    std::size_t next = 1;
    for (auto _ : benchmarkState) {
        page.controller.update(states.at(next));
        next = 1 - next;
    }
    int configuredAfter = 0;
    for (const BerthixIconSettingsRowView *row : rows)
        configuredAfter += row->configurationCount();
    benchmarkState.counters["rowsReconfiguredPerUpdate"] =
        double(configuredAfter - configuredBefore) / double(benchmarkState.iterations());
    benchmarkState.counters["rowsInView"] = double(rows.size());
}
BENCHMARK(BM_OneStatusChanges)->Unit(benchmark::kMicrosecond);

} // namespace
