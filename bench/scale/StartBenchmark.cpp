// A start of the program, in a process of its own, over the scale root: from the moment the process is started to
// its main window's first paint (the counter "catalog_ms" says when a paint first showed the grid with all 2,000
// applications; the Dock is handed the active profile and the 200 custom icons are applied before the catalog
// loads). Each start quits through the termination road, which gives the user's own Dock and icons back, so every
// start does the same work. The first start on the fresh root (a full scan, the catalog and configuration written
// for the first time) is run before and not measured. Beside it, a process that shows an empty top-level window of
// the same size and paints it.
#include "ScaleHostRoot.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

namespace {

using BerthixBenchmark::ScaleHostRoot;

struct Start
{
    double paintedSeconds = 0;
    std::optional<double> catalogSeconds;
    // Resident memory once the start's work is done, in MB: all of it, and its anonymous part (the heap and the
    // like, as against the mapped code and data of the program and its libraries).
    double residentMB = 0;
    double anonymousMB = 0;
    // The process ended with a failure status or a signal after its quit had begun.
    bool endedUncleanly = false;
};

// The probe in the given mode, waited for line by line. No session bus: the keychain is then unavailable at once, as
// on a machine without a desktop session, instead of depending on what this machine's bus answers.
std::optional<Start> start(const QStringList &arguments, bool waitForCatalog)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BERTHIX_HOST_ROOT"), ScaleHostRoot::shared().paths().root());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    probe.start(QStringLiteral(BERTHIX_START_PROBE), arguments);
    Start result;
    std::optional<double> painted;
    const auto readLines = [&] {
        while (probe.canReadLine()) {
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            const QByteArray line = probe.readLine().trimmed();
            if (line == "painted") {
                painted = seconds;
            } else if (line == "catalog") {
                result.catalogSeconds = seconds;
            } else if (line.startsWith("resident ")) {
                const QList<QByteArray> kilobytes = line.split(' ');
                result.residentMB = kilobytes.value(1).toDouble() / 1024;
                result.anonymousMB = kilobytes.value(2).toDouble() / 1024;
            }
        }
    };
    // Read to the end: the resident memory is said last, once the start's work is done. The waits are fail-safes
    // against a hang, not times the start must keep.
    while (probe.waitForReadyRead(120000))
        readLines();
    // waitForFinished() answers false for a process that has already ended.
    if (probe.state() != QProcess::NotRunning && !probe.waitForFinished(120000)) {
        probe.kill();
        probe.waitForFinished();
        return std::nullopt;
    }
    readLines();
    if (!painted || (waitForCatalog && !result.catalogSeconds))
        return std::nullopt;
    result.paintedSeconds = *painted;
    result.endedUncleanly = probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0;
    return result;
}

void programStartToPaintedWindow(benchmark::State &state)
{
    const QStringList arguments{QStringLiteral("program"), QString::number(ScaleHostRoot::applicationCount)};
    if (!start(arguments, true)) {
        state.SkipWithError("the first start did not show the catalog or did not end");
        return;
    }
    double catalogSeconds = 0;
    double residentMB = 0;
    double anonymousMB = 0;
    int uncleanEnds = 0;
    for (auto _ : state) {
        const std::optional<Start> measured = start(arguments, true);
        if (!measured) {
            state.SkipWithError("a start did not show the catalog or did not end");
            return;
        }
        state.SetIterationTime(measured->paintedSeconds);
        catalogSeconds += *measured->catalogSeconds;
        residentMB = std::max(residentMB, measured->residentMB);
        anonymousMB = std::max(anonymousMB, measured->anonymousMB);
        uncleanEnds += measured->endedUncleanly ? 1 : 0;
    }
    state.counters["catalog_ms"] = benchmark::Counter(catalogSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["resident_mb"] = residentMB;
    state.counters["anonymous_mb"] = anonymousMB;
    // A quit can end while the catalog rescans the bundles whose icons it gave back; the figure is unaffected.
    state.counters["unclean_ends"] = uncleanEnds;
}
BENCHMARK(programStartToPaintedWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void emptyWindowStartToPaint(benchmark::State &state)
{
    double residentMB = 0;
    double anonymousMB = 0;
    for (auto _ : state) {
        const std::optional<Start> measured = start({QStringLiteral("empty")}, false);
        if (!measured || measured->endedUncleanly) {
            state.SkipWithError("the empty window was not painted");
            return;
        }
        state.SetIterationTime(measured->paintedSeconds);
        residentMB = std::max(residentMB, measured->residentMB);
        anonymousMB = std::max(anonymousMB, measured->anonymousMB);
    }
    state.counters["resident_mb"] = residentMB;
    state.counters["anonymous_mb"] = anonymousMB;
}
BENCHMARK(emptyWindowStartToPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
