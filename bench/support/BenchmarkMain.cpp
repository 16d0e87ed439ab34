#include <QCoreApplication>
#include <QLocale>

#include <benchmark/benchmark.h>

// Every benchmark runs inside a Qt application, because work lanes and loaders resume their callers through its
// event loop, and under one fixed locale, because name order and search follow the user's locale.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
