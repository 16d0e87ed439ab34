#include <QCoreApplication>
#include <QLocale>

#ifdef BERTHIX_BENCHMARK_WIDGETS
#include <QApplication>
using BenchmarkApplication = QApplication;
#else
using BenchmarkApplication = QCoreApplication;
#endif

#include <benchmark/benchmark.h>

// Every benchmark runs inside a Qt application, because work lanes and loaders resume their callers through its
// event loop, and under one fixed locale, because name order and search follow the user's locale.
int main(int argc, char **argv)
{
#ifdef BERTHIX_BENCHMARK_WIDGETS
    // Views paint into images; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    BenchmarkApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
