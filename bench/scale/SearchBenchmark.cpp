// Typing a search in the main window over the scale root, one key per step: "1", "9", "9", "9" typed into the search
// field and taken back again with four backspaces, so that every key changes what the grid holds. A step runs from
// the key press to the grid holding exactly the applications whose names contain the query. The keys are typed once
// the icons the start still applies have settled. Beside it, a plain case-insensitive substring filter over the same
// 2,000 names, for the same queries.
#include "ScaleApplication.h"
#include "ScaleHostRoot.h"

#include <BerthixUI/AppGrid/AppGridCollectionItem.h>
#include <BerthixUI/AppGrid/AppGridView.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <array>
#include <chrono>
#include <optional>

#include <benchmark/benchmark.h>
#include <support/BenchmarkEventLoop.h>

namespace {

using BerthixBenchmark::ScaleApplication;
using BerthixBenchmark::ScaleHostRoot;

struct Step
{
    Qt::Key key;
    QString query;
};

const std::array<Step, 8> steps{{
    {Qt::Key_1, QStringLiteral("1")},
    {Qt::Key_9, QStringLiteral("19")},
    {Qt::Key_9, QStringLiteral("199")},
    {Qt::Key_9, QStringLiteral("1999")},
    {Qt::Key_Backspace, QStringLiteral("199")},
    {Qt::Key_Backspace, QStringLiteral("19")},
    {Qt::Key_Backspace, QStringLiteral("1")},
    {Qt::Key_Backspace, QString()},
}};

QStringList plainFilter(const QStringList &names, const QString &query)
{
    QStringList found;
    for (const QString &name : names) {
        if (name.contains(query, Qt::CaseInsensitive))
            found.append(name);
    }
    return found;
}

// After the catalog is there the start goes on applying the configured icons that no profile shows, and each one
// renews the pictures in view and the profile cards. Keys are typed into a settled window: once the icons the grid
// shows have held still for two seconds.
bool settleIcons(const ScaleApplication &application)
{
    using namespace std::chrono_literals;
    const auto shownRevision = [&application]() -> std::optional<qint64> {
        const auto &cells = application.grid()->visibleItems();
        return cells.isEmpty() ? std::nullopt : cells.first()->renderedIconRevision();
    };
    // Wakes the loop while nothing else happens.
    QTimer tick;
    tick.start(100ms);
    std::optional<qint64> shown = shownRevision();
    QElapsedTimer still;
    still.start();
    return BerthixBenchmark::runUntil(
        [&] {
            if (const std::optional<qint64> now = shownRevision(); now != shown) {
                shown = now;
                still.restart();
            }
            return std::chrono::milliseconds(still.elapsed()) >= 2s;
        },
        3min);
}

void typingASearch(benchmark::State &state)
{
    const ScaleHostRoot &root = ScaleHostRoot::shared();
    const ScaleApplication application(root);
    QLineEdit *field = application.isReady() ? application.searchField() : nullptr;
    if (!field) {
        state.SkipWithError("the main window did not show the catalog and its search field");
        return;
    }
    if (!settleIcons(application)) {
        state.SkipWithError("the icons in view did not settle");
        return;
    }
    std::array<qsizetype, steps.size()> expected{};
    for (std::size_t step = 0; step < steps.size(); ++step)
        expected[step] = plainFilter(root.names(), steps[step].query).size();
    field->setFocus();
    std::size_t step = 0;
    for (auto _ : state) {
        QTest::keyClick(field, steps[step].key, Qt::NoModifier);
        if (!BerthixBenchmark::runUntil([&] { return application.gridApplicationCount() == expected[step]; })) {
            state.SkipWithError("the grid did not follow the search");
            return;
        }
        step = (step + 1) % steps.size();
    }
}
BENCHMARK(typingASearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(80);

void plainSubstringFilter(benchmark::State &state)
{
    const QStringList &names = ScaleHostRoot::shared().names();
    std::size_t step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainFilter(names, steps[step].query));
        step = (step + 1) % steps.size();
    }
}
BENCHMARK(plainSubstringFilter)->Unit(benchmark::kMillisecond);

} // namespace
