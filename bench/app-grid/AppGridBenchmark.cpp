// The application grid with 2,000 applications whose icons come from an in-memory provider: an update with an equal
// snapshot, one in which one application's running state changes (the tiles in view are reconfigured; the counter
// says how many repainted), and one in which its name changes (a rebuild); and scrolling from top to bottom one
// viewport per step, beside the same scroll of an empty canvas of equal height (the counter says how many cells
// were ever made, against the rows in view plus one).
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

#include <BerthixUI/AppGrid/AppGridCollectionItem.h>
#include <BerthixUI/AppGrid/AppGridView.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>

#include <benchmark/benchmark.h>

#include <support/BenchmarkIcon.h>

namespace {

constexpr int appCount = 2000;

QCoro::Task<std::optional<QByteArray>> answer(BerthixDockApp)
{
    co_return benchmarkIconPng();
}

QList<BerthixDockApp> apps(const QString &firstName = QStringLiteral("App 0"))
{
    QList<BerthixDockApp> list;
    list.reserve(appCount);
    for (int number = 0; number < appCount; ++number)
        list.append(BerthixDockApp(QStringLiteral("com.example.app%1").arg(number),
                                   QStringLiteral("/Applications/App%1.app").arg(number),
                                   number == 0 ? firstName : QStringLiteral("App %1").arg(number), std::nullopt,
                                   std::nullopt, 0, std::nullopt));
    return list;
}

void settle()
{
    for (int turn = 0; turn < 50; ++turn)
        QCoreApplication::processEvents();
}

struct Grid
{
    Grid()
    {
        view.imageProvider = [](BerthixDockApp app) { return answer(std::move(app)); };
        view.resize(900, 700);
        view.show();
        view.update(list, {}, {}, 1, false, true);
        settle();
    }

    QList<BerthixDockApp> list = apps();
    BerthixAppGridView view;
};

void BM_EqualUpdate(benchmark::State &state)
{
    Grid grid;
    for (auto _ : state)
        grid.view.update(grid.list, {}, {}, 1, false, true);
}
BENCHMARK(BM_EqualUpdate)->Unit(benchmark::kMicrosecond);

void BM_OneApplicationStartsRunning(benchmark::State &state)
{
    Grid grid;
    int repaints = 0;
    for (BerthixAppGridCollectionItem *cell : grid.view.visibleItems())
        QObject::connect(cell->tileView(), &BerthixDockStripTile::changed, &grid.view, [&repaints] { ++repaints; });
    const QSet<QString> running{QStringLiteral("com.example.app5")};
    bool isRunning = false;
    for (auto _ : state) {
        isRunning = !isRunning;
        grid.view.update(grid.list, isRunning ? running : QSet<QString>(), {}, 1, false, true);
    }
    state.counters["repaintsPerUpdate"] =
        benchmark::Counter(double(repaints) / double(state.iterations()), benchmark::Counter::kDefaults);
}
BENCHMARK(BM_OneApplicationStartsRunning)->Unit(benchmark::kMicrosecond);

void BM_OneApplicationIsRenamed(benchmark::State &state)
{
    Grid grid;
    const QList<BerthixDockApp> renamed = apps(QStringLiteral("Renamed"));
    bool isRenamed = false;
    for (auto _ : state) {
        isRenamed = !isRenamed;
        grid.view.update(isRenamed ? renamed : grid.list, {}, {}, 1, false, true);
    }
}
BENCHMARK(BM_OneApplicationIsRenamed)->Unit(benchmark::kMicrosecond);

void BM_ScrollOneViewportPerStep(benchmark::State &state)
{
    Grid grid;
    QScrollBar *bar = grid.view.verticalScrollBar();
    const int step = grid.view.viewport()->height();
    for (auto _ : state) {
        const int next = bar->value() + step > bar->maximum() ? 0 : bar->value() + step;
        bar->setValue(next);
        QCoreApplication::processEvents();
    }
    const BerthixAppGridLayoutMetrics metrics = *grid.view.lastLayoutMetrics();
    const double rowsInView = std::ceil(step / (metrics.tileHeight + metrics.verticalGap)) + 1;
    state.counters["cellsMade"] = double(grid.view.createdItemCount());
    state.counters["cellsForRowsInViewPlusOne"] = (rowsInView + 1) * double(metrics.columns);
}
BENCHMARK(BM_ScrollOneViewportPerStep)->Unit(benchmark::kMillisecond);

void BM_ScrollEmptyCanvasBaseline(benchmark::State &state)
{
    Grid grid;
    QScrollArea empty;
    auto *canvas = new QWidget;
    canvas->resize(grid.view.collectionView()->size());
    empty.setWidget(canvas);
    empty.resize(grid.view.size());
    empty.show();
    settle();
    QScrollBar *bar = empty.verticalScrollBar();
    const int step = empty.viewport()->height();
    for (auto _ : state) {
        const int next = bar->value() + step > bar->maximum() ? 0 : bar->value() + step;
        bar->setValue(next);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ScrollEmptyCanvasBaseline)->Unit(benchmark::kMillisecond);

} // namespace
