// The floor of a start at scale, for the start's "catalog_ms" (StartBenchmark.cpp) to be compared with: the work a
// start cannot leave out, measured alone on the same root in the same run. For each custom icon the start puts back
// (those of the applications it knows before the catalog: the profiles' and the Dock's), the journal's two whole
// rewrites with their fsyncs (the original kept, then the change marked) and the icon's file written as the bundle
// stores it, into a folder of its own so that the root's bundles stay as the starts leave them; then one Dock round
// through the stand-ins and a load of the catalog's 2,000 stored records.
#include "ScaleHostRoot.h"

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixCatalog/AppCatalogStore.h>
#include <BerthixCatalog/AppScanner.h>
#include <BerthixSystem/Icons/BerthixIconApplicator.h>
#include <BerthixSystem/Icons/IconImages.h>
#include <BerthixSystem/Icons/IconWorkspace.h>
#include <HostPlatform/AtomicFile.h>

#include <QCoro/QCoroTask>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <support/BareDockRound.h>

namespace {

using BerthixBenchmark::ScaleHostRoot;

// One icon the start puts back: its application, the application's own icon as the journal keeps it, and the
// configured picture as the bundle stores it.
struct StartIcon
{
    BerthixDockApp app;
    BerthixIconPhysicalSnapshot original;
    QByteArray picture;
};

QList<StartIcon> iconsTheStartPutsBack(const ScaleHostRoot &root)
{
    QSet<QString> known;
    for (int profile = 0; profile < ScaleHostRoot::profileCount; ++profile) {
        for (const QString &identifier : ScaleHostRoot::profileBundleIdentifiers(profile))
            known.insert(identifier);
    }
    for (int number = 0; number < 12; ++number) // the user's own Dock
        known.insert(ScaleHostRoot::bundleIdentifier(number));
    const BerthixIconApplicator applicator;
    const QString pictures = root.paths().homeDirectory() + QStringLiteral("/Pictures/Icons");
    QList<StartIcon> icons;
    for (int number = 0; number < ScaleHostRoot::applicationCount; number += ScaleHostRoot::customIconEvery) {
        if (!known.contains(ScaleHostRoot::bundleIdentifier(number)))
            continue;
        const BerthixDockApp app(ScaleHostRoot::bundleIdentifier(number), root.bundlePath(number),
                                 ScaleHostRoot::name(number), std::nullopt, std::nullopt, 0, std::nullopt);
        const std::optional<QImage> image =
            BerthixSystem::IconImages::load(pictures + QStringLiteral("/%1.png").arg(number));
        icons.append(
            {app, applicator.captureIcon(app),
             image ? BerthixSystem::IconWorkspace::storedPicture(*image).value_or(QByteArray()) : QByteArray()});
    }
    return icons;
}

void startFloor(benchmark::State &state)
{
    const ScaleHostRoot &root = ScaleHostRoot::shared();
    const QList<StartIcon> icons = iconsTheStartPutsBack(root);
    const QStringList catalogRoots{root.paths().applicationsDirectory(), root.paths().userApplicationsDirectory()};
    const QTemporaryDir catalogFolder;
    const BerthixAppCatalogStore catalog(catalogFolder.filePath(QStringLiteral("app-catalog.sqlite3")),
                                         QZDefaultAppSchedulers::live());
    QCoro::waitFor(catalog.apply(BerthixAppScanner().scan(catalogRoots).rootResults, catalogRoots));
    for (auto _ : state) {
        state.PauseTiming();
        const QTemporaryDir folder;
        BerthixIconManagementSessionStore journal(folder.filePath(BerthixIconManagementSessionStore::fileName()));
        journal.bind(QUuid::createUuid());
        state.ResumeTiming();
        for (qsizetype index = 0; index < icons.size(); ++index) {
            const StartIcon &icon = icons.at(index);
            journal.prepare(icon.app, icon.original);
            HostPlatform::writeFileAtomically(folder.filePath(QString::number(index)), icon.picture);
            journal.markApplied(icon.app.bundleID(), BerthixManagedIconMutationRoute::direct, QStringLiteral("applied"),
                                std::nullopt);
        }
        BerthixBenchmark::bareDockRound(root.paths());
        const QList<BerthixDockApp> apps = QCoro::waitFor(catalog.loadCachedApps(catalogRoots));
        if (apps.size() != ScaleHostRoot::applicationCount) {
            state.SkipWithError("the catalog did not hold every application");
            return;
        }
    }
    state.counters["icons"] = double(icons.size());
}
BENCHMARK(startFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
