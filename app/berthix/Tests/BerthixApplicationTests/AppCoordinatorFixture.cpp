/*
 * Helpers behind the coordinator tests. A recording dialogs class logs restoration stages and
 * keeps the failure callbacks. Fixture code builds the host root, creates application bundles,
 * writes the Dock through the product's own store and reads the root's logs. makeCoordinator
 * reuses an existing runtime and wires the test's dialogs, analytics reporter and termination
 * counter into live adapters; an optional hook can then adjust them. TearDown stops the
 * coordinator before releasing it and the runtime, then lets the lanes settle.
 */
#include "AppCoordinatorFixture.h"

#include <BerthixApplication/BerthixOperationContext.h>
#include <BerthixSystem/Dock/BerthixDockStore.h>
#include <HostTools/FaultInjection.h>
#include <TestSupport/RunTask.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <HostRoots/IconArtwork.h>

namespace BerthixApplicationTesting {

// Each stage appends one word, so a test can compare the whole sequence, for example {"icons",
// "dock", "verification", "dismissed"}.
void RecordingDialogs::showRestorationProgress(BerthixRestorationStage stage)
{
    switch (stage) {
    case BerthixRestorationStage::icons:
        restoration.append(QStringLiteral("icons"));
        break;
    case BerthixRestorationStage::dock:
        restoration.append(QStringLiteral("dock"));
        break;
    case BerthixRestorationStage::verification:
        restoration.append(QStringLiteral("verification"));
        break;
    }
}

// The callbacks are stored, not called, so a test picks retry or return by invoking `retry` or
// `returnToApplication` itself. A later failure overwrites both callbacks and the status.
void RecordingDialogs::showRestorationFailure(const BerthixStatus &status, std::function<void()> onRetry,
                                              std::function<void()> onReturn)
{
    restoration.append(QStringLiteral("failed"));
    restorationFailure = status;
    retry = std::move(onRetry);
    returnToApplication = std::move(onReturn);
}

// Runs at construction, before any SetUp, so every test starts on a generated root.
AppCoordinatorTest::AppCoordinatorTest()
{
    generator.createSkeleton();
    generator.installStandIns();
}

void AppCoordinatorTest::TearDown()
{
    // The stop is awaited only when a coordinator was made; tests that never call makeCoordinator
    // skip it.
    if (coordinator)
        BerthixTesting::runTask(coordinator->stop());
    // Both are released before settle(), so the lanes drain while the fixture holds neither.
    coordinator.reset();
    runtime.reset();
    settle();
    // Ended before the lanes are waited for, a stand-in left hanging lets its job end. Ended again once they are idle,
    // and so is a Dock that a job started meanwhile: a restart whose task the stop cancelled goes on in its lane job.
    HostRoots::stopRootProcesses(host);
    RuntimeTest::TearDown();
    HostRoots::stopRootProcesses(host);
}

namespace {

// The tile carries only bundle, path and name; its optional fields are empty and its numeric field
// is 0.
BerthixDockLayoutItem applicationTileAt(const QString &path, const QString &name, const QString &bundleID)
{
    return BerthixDockLayoutItem::fromApp(
        BerthixDockApp(bundleID, path, name, std::nullopt, std::nullopt, 0, std::nullopt));
}

} // namespace

// The bundle is created on disk first, and the tile points at the path the generator returns.
BerthixDockLayoutItem AppCoordinatorTest::application(const QString &name, const QString &bundleID) const
{
    return applicationTileAt(generator.createApplication(host.applicationsDirectory(), {name, bundleID}), name,
                             bundleID);
}

BerthixDockLayoutItem AppCoordinatorTest::systemApplication(const QString &name, const QString &bundleID) const
{
    return applicationTileAt(generator.createApplication(host.systemApplicationsDirectory(), {name, bundleID}), name,
                             bundleID);
}

void AppCoordinatorTest::installMailAndNotes()
{
    mail = application(QStringLiteral("Mail"), QStringLiteral("com.apple.mail"));
    notes = application(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
}

// Makes the folder first, then saves a 64-pixel ring mark in the colour as a PNG. A failed save is
// only an expectation failure, so the path is returned either way.
QString AppCoordinatorTest::iconFile(const QString &name, const QColor &colour) const
{
    const QString path = temp.filePath(QStringLiteral("icons/") + name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(HostRoots::IconArtwork::render(colour, HostRoots::IconArtwork::Mark::ring, 64).save(path, "PNG"));
    return path;
}

void PinnedMailAndNotesTest::SetUp()
{
    installMailAndNotes();
    writeDock({mail, notes});
    makeCoordinator();
}

void OwnProfileOverMailAndNotesTest::SetUp()
{
    PinnedMailAndNotesTest::SetUp();
    BerthixTesting::runTask(coordinator->start());
    // Notes before Mail reverses the pinned order, so the sync must actually write, and afterwards
    // the Dock differs from the user's.
    runtime->setActiveDockItems({notes, mail});
    ASSERT_TRUE(BerthixTesting::runTask(coordinator->syncNow(BerthixOperationContext{}, std::nullopt, false, false)));
}

void AppCoordinatorTest::writeDock(const QList<BerthixDockLayoutItem> &tiles) const
{
    // The Dock's preferences as the generator writes them, then the tiles through the product's own writer.
    generator.writeDockDomain({});
    const BerthixDockStore store(lanes.schedulers(), host);
    BerthixTesting::runTask(store.syncDock(tiles));
}

std::shared_ptr<BerthixAppCoordinator> AppCoordinatorTest::makeCoordinator()
{
    // The runtime is kept across calls, so a second coordinator shares the first one's state
    // unless the test reset it.
    if (!runtime)
        runtime = makeRuntime();
    BerthixAppAdapters adapters = BerthixAppAdapters::live(runtime, lanes.schedulers(), clock, host);
    adapters.surfaces.dialogs = dialogs;
    adapters.analyticsReporter = analyticsReporter;
    adapters.surfaces.requestTermination = [this] { ++terminationRequests; };
    // Runs after the fixture's own surfaces are set, so the hook can replace those as well.
    if (adaptAdapters)
        adaptAdapters(adapters);
    // Taken before the adapters are moved into the coordinator.
    monitor = adapters.monitor;
    coordinator = BerthixAppCoordinator::make(std::move(adapters));
    return coordinator;
}

int AppCoordinatorTest::dockRestarts() const
{
    QFile log(host.logDirectory() + QStringLiteral("/launchctl.log"));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    // One line of the launchctl log per restart; a log that cannot be opened counts as zero.
    return static_cast<int>(log.readAll().count('\n'));
}

int AppCoordinatorTest::dockReadings() const
{
    QFile log(host.logDirectory() + QStringLiteral("/defaults.log"));
    // Counts occurrences of the quoted word export rather than lines; a log that cannot be opened
    // counts as zero.
    return log.open(QIODevice::ReadOnly) ? static_cast<int>(log.readAll().count("\"export\"")) : 0;
}

QList<BerthixDockLayoutItem> AppCoordinatorTest::pinnedDock() const
{
    const BerthixDockStore store(lanes.schedulers(), host);
    return BerthixTesting::runTask(store.currentPinnedDockItems());
}

void AppCoordinatorTest::injectFault(const QString &scope, const QString &aspect, const QByteArray &content) const
{
    HostTools::FaultInjection::inject(host.controlDirectory(), scope, aspect, content);
}

QStringList AppCoordinatorTest::eventNames(const QString &category) const
{
    QStringList names;
    // Keeps the recording order, so the list shows the sequence of events within one category.
    for (const QZDiagnosticEvent &event : events->events()) {
        if (event.category == category)
            names.append(event.name);
    }
    return names;
}

} // namespace BerthixApplicationTesting
