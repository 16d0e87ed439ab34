// The cost of one perform() round trip: enqueue on the lane, run an empty job on a lane thread, resume the caller
// through its event loop. This is the overhead every blocking job of the system pays on top of its own work.
#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

namespace {

// The state outlives the coroutine: waitFor() blocks until it ends.
QCoro::Task<void> roundTrips(benchmark::State &state, QZAppWorkLane lane)
{
    for (auto _ : state) {
        const int value = co_await lane.perform([] { return 1; }, {});
        benchmark::DoNotOptimize(value);
    }
}

void PerformOnIoLane(benchmark::State &state)
{
    QCoro::waitFor(roundTrips(state, QZDefaultAppSchedulers::live().io()));
}

void PerformOnSerialLane(benchmark::State &state)
{
    QCoro::waitFor(roundTrips(state, QZDefaultAppSchedulers::live().makeSerial(QStringLiteral("bench"))));
}

BENCHMARK(PerformOnIoLane)->Unit(benchmark::kMicrosecond);
BENCHMARK(PerformOnSerialLane)->Unit(benchmark::kMicrosecond);

} // namespace
