/*
 * Tests the application catalog coordinator over the real scanner and an SQLite file store.
 * Directory events are fed by hand, and the monitor's quiet period runs on a manual clock. Every
 * snapshot and state the coordinator reports is appended to `log` as a line, and tests pump the
 * event loop until a chosen line comes last. The tests cover the order of states from fallback or
 * cache to a finished scan, a missing folder being reported, rescans after events and folder list
 * changes, superseded work delivering nothing, and a failing store.
 */
#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BerthixCatalog/AppCatalogCoordinator.h>
#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixCatalog/AppCatalogStore.h>
#include <PlatformAsync/ManualClock.h>
#include <TestSupport/RunTask.h>

#include "BundleFixtures.h"
#include "EventLoop.h"
#include "FakeEventSource.h"

using namespace std::chrono_literals;
using BerthixCatalogTesting::FakeEventSource;
using BerthixCatalogTesting::appInfo;
using BerthixCatalogTesting::makeBundle;
using BerthixCatalogTesting::runPostedEvents;
using BerthixCatalogTesting::runUntil;
using BerthixTesting::runTask;
using State = BerthixAppCatalogCoordinatorState;

namespace {

// Turns a state into one log line. For example, a ready state with one application and a failed
// root "/t/Missing" gives "ready 1 [/t/Missing]"; a failed state gives the failure kind as an
// integer.
QString describe(const State &state)
{
    switch (state.kind()) {
    case State::Kind::idle:
        return QStringLiteral("idle");
    case State::Kind::loadingCache:
        return QStringLiteral("loadingCache");
    case State::Kind::showingFallback:
        return QStringLiteral("showingFallback %1").arg(state.appCount());
    case State::Kind::reconciling:
        return QStringLiteral("reconciling");
    case State::Kind::ready:
        return QStringLiteral("ready %1 [%2]").arg(state.appCount()).arg(state.failedRoots().join(u','));
    case State::Kind::failed:
        return QStringLiteral("failed %1").arg(int(state.failure()->kind()));
    case State::Kind::stopped:
        return QStringLiteral("stopped");
    }
    // Reached only for a kind value outside the listed cases.
    return {};
}

class AppCatalogCoordinatorTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    AppCatalogCoordinatorTest() { rebuild(); }

    // A coordinator over the real store and scanner; the monitor's quiet period runs on the manual clock and its
    // events come from the test. With `gate`, every scan first waits for the clock to pass 1 second.
    void rebuild(bool gate = false)
    {
        // The previous coordinator is destroyed before the new one opens the same database file.
        coordinator.reset();
        const QZAppSchedulers schedulers = QZDefaultAppSchedulers::live();
        BerthixAppCatalogScannerAdapter scanner = BerthixAppCatalogScannerAdapter::make(
            BerthixAppScanner([] { return BerthixAppScanner::MetadataLookup(); }), schedulers);
        if (gate) {
            // Wraps the real scan so that every scan first waits on the shared manual clock.
            scanner.scan = [inner = scanner.scan, clock = clock](QStringList roots, std::stop_token token) {
                return gatedScan(inner, clock, std::move(roots), std::move(token));
            };
        }
        // A fresh event source per rebuild; tests send directory events through `source`.
        source = std::make_shared<FakeEventSource>();
        coordinator = std::make_unique<BerthixAppCatalogCoordinator>(
            std::move(scanner),
            BerthixAppCatalogStoreAdapter::make(std::make_shared<BerthixAppCatalogStore>(
                temp.filePath(QStringLiteral("app-catalog.sqlite3")), schedulers)),
            std::make_unique<BerthixAppDirectoryMonitor>(source, 0.4, clock));
    }

    static QCoro::Task<BerthixAppScanBatch> gatedScan(
        std::function<QCoro::Task<BerthixAppScanBatch>(QStringList, std::stop_token)> inner,
        std::shared_ptr<PlatformAsync::ManualClock> clock, QStringList roots, std::stop_token token)
    {
        // A cancelled wait is swallowed, so the task goes on to the inner scan with the same token
        // instead of ending with the exception.
        try {
            co_await clock->sleep(1s, token);
        } catch (...) {
        }
        QCoro::Task<BerthixAppScanBatch> scan = inner(std::move(roots), std::move(token));
        co_return co_await std::move(scan);
    }

    // The snapshot callback logs the names joined with commas. An empty list therefore logs
    // "snapshot " with a trailing space.
    void start(const QStringList &paths, const QList<BerthixDockApp> &fallback = {})
    {
        runTask(coordinator->start(
            paths, fallback,
            [this](QList<BerthixDockApp> apps) -> QCoro::Task<void> {
                QStringList names;
                for (const BerthixDockApp &app : apps)
                    names.append(app.name());
                log.append(QStringLiteral("snapshot ") + names.join(u','));
                co_return;
            },
            [this](State state) -> QCoro::Task<void> {
                log.append(describe(state));
                co_return;
            }));
    }

    // Lets the monitor's quiet period pass once its report is waiting.
    bool quietPeriodPasses()
    {
        // Advancing the clock before the monitor sleeps would wake nothing, so this first waits
        // for a sleeper. It returns false if `runUntil` gives up.
        if (!runUntil([&] { return clock->sleeperCount() > 0; }))
            return false;
        clock->advance(400ms);
        return true;
    }

    bool settled(const QString &last)
    {
        // Checks only the last line, so earlier lines must be compared separately.
        return runUntil([&] { return !log.isEmpty() && log.last() == last; });
    }

    // Canonical paths make the roots in the log match the ones the coordinator reports.
    QString root(const QString &name) const { return BerthixAppCatalogPath::canonical(temp.createDirectory(name)); }

    std::shared_ptr<PlatformAsync::ManualClock> clock = std::make_shared<PlatformAsync::ManualClock>();
    std::shared_ptr<FakeEventSource> source;
    std::unique_ptr<BerthixAppCatalogCoordinator> coordinator;
    QStringList log;
};

BerthixDockApp fallbackApp(const QString &bundleID, const QString &name)
{
    // The path lies under "/nowhere", so fallback applications do not exist on disk.
    return BerthixDockApp(bundleID, QStringLiteral("/nowhere/") + name, name, std::nullopt, std::nullopt, 0,
                          std::nullopt);
}

TEST_F(AppCatalogCoordinatorTest, StartsFromTheFallbackAndThenFromTheDatabase)
{
    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scoped(sink);
    const QString apps = root(QStringLiteral("Apps"));
    makeBundle(temp, QStringLiteral("Apps/Editor.app"), appInfo(QStringLiteral("com.example.editor")));
    makeBundle(temp, QStringLiteral("Apps/Mail.app"), appInfo(QStringLiteral("com.example.mail")));

    // Both paths name the same folder, and "scan.started" reports one root. The fallback holds two
    // entries with the same bundle identifier, and only the first is shown ("showingFallback 1").
    start({apps, apps + QStringLiteral("/.")}, {fallbackApp(QStringLiteral("com.a"), QStringLiteral("Fallback")),
                                                fallbackApp(QStringLiteral("com.a"), QStringLiteral("Duplicate"))});
    ASSERT_TRUE(settled(QStringLiteral("ready 2 []")));
    EXPECT_EQ(log, (QStringList{QStringLiteral("loadingCache"), QStringLiteral("snapshot Fallback"),
                                QStringLiteral("showingFallback 1"), QStringLiteral("reconciling"),
                                QStringLiteral("snapshot Editor,Mail"), QStringLiteral("ready 2 []")}));
    const auto started = sink->events(QStringLiteral("berthix.catalog"), QStringLiteral("scan.started"));
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().fields.value(QStringLiteral("root_count")), QZDiagnosticFieldValue::integer(1));
    const auto completed = sink->events(QStringLiteral("berthix.catalog"), QStringLiteral("scan.completed"));
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed.first().level, QZDiagnosticLevel::progress);

    runTask(coordinator->stop());
    EXPECT_EQ(log.last(), QStringLiteral("stopped"));
    log.clear();
    // The second run opens the same database. Its first snapshot is the cached "Editor,Mail", with
    // no fallback state, and the rescan then drops the deleted Mail.
    rebuild();
    QDir(temp.filePath(QStringLiteral("Apps/Mail.app"))).removeRecursively();
    start({apps}, {fallbackApp(QStringLiteral("com.a"), QStringLiteral("Fallback"))});
    ASSERT_TRUE(settled(QStringLiteral("ready 1 []")));
    EXPECT_EQ(log, (QStringList{QStringLiteral("loadingCache"), QStringLiteral("snapshot Editor,Mail"),
                                QStringLiteral("reconciling"), QStringLiteral("snapshot Editor"),
                                QStringLiteral("ready 1 []")}));
}

TEST_F(AppCatalogCoordinatorTest, AMissingFolderKeepsItsApplicationsAndIsReported)
{
    const QString apps = root(QStringLiteral("Apps"));
    const QString missing = BerthixAppCatalogPath::canonical(temp.filePath(QStringLiteral("Missing")));
    makeBundle(temp, QStringLiteral("Missing/Kept.app"), appInfo(QStringLiteral("com.example.kept")));
    start({missing, apps});
    ASSERT_TRUE(settled(QStringLiteral("ready 1 []")));
    runTask(coordinator->stop());
    // The folder goes only after the first run has stored Kept.
    QDir(missing).removeRecursively();
    log.clear();

    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scoped(sink);
    start({missing, apps});
    // The ready line lists the missing root, and the snapshot before it still holds Kept. The scan
    // completes as "degraded" with one failed root.
    ASSERT_TRUE(settled(QStringLiteral("ready 1 [") + missing + u']'));
    EXPECT_EQ(log.at(log.size() - 2), QStringLiteral("snapshot Kept"));
    const auto completed = sink->events(QStringLiteral("berthix.catalog"), QStringLiteral("scan.completed"));
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed.first().level, QZDiagnosticLevel::degraded);
    EXPECT_EQ(completed.first().fields.value(QStringLiteral("failed_root_count")), QZDiagnosticFieldValue::integer(1));
}

TEST_F(AppCatalogCoordinatorTest, FollowsDirectoryChangesAndNewFolderLists)
{
    const QString first = root(QStringLiteral("First"));
    const QString second = root(QStringLiteral("Second"));
    makeBundle(temp, QStringLiteral("First/One.app"), appInfo(QStringLiteral("com.example.one")));
    makeBundle(temp, QStringLiteral("Second/Two.app"), appInfo(QStringLiteral("com.example.two")));
    start({first, second});
    ASSERT_TRUE(settled(QStringLiteral("ready 2 []")));

    log.clear();
    makeBundle(temp, QStringLiteral("First/Three.app"), appInfo(QStringLiteral("com.example.three")));
    // An event under the first folder triggers a rescan once the quiet period passes. The snapshot
    // lists names in order: "One,Three,Two".
    source->send({{first + QStringLiteral("/Three.app"), {}}});
    ASSERT_TRUE(quietPeriodPasses());
    ASSERT_TRUE(settled(QStringLiteral("ready 3 []")));
    EXPECT_EQ(log, (QStringList{QStringLiteral("reconciling"), QStringLiteral("snapshot One,Three,Two"),
                                QStringLiteral("ready 3 []")}));

    log.clear();
    // "Second/../Second" resolves to the second folder. Only the order differs from the earlier
    // list, and the rescan still ends with three applications.
    runTask(coordinator->updatePaths({second + QStringLiteral("/../Second"), first}));
    ASSERT_TRUE(settled(QStringLiteral("ready 3 []"))) << "another order rescans everything and removes nothing";

    log.clear();
    // The same folders, now written canonically and in the same order, produce no log line at all.
    runTask(coordinator->updatePaths({second, first}));
    runPostedEvents();
    EXPECT_TRUE(log.isEmpty()) << "the same folders written differently change nothing";

    // Dropping the first folder rescans and keeps only Two.
    runTask(coordinator->updatePaths({second}));
    ASSERT_TRUE(settled(QStringLiteral("ready 1 []")));
    EXPECT_EQ(log, (QStringList{QStringLiteral("reconciling"), QStringLiteral("snapshot Two"),
                                QStringLiteral("ready 1 []")}));

    log.clear();
    source->send({{first + QStringLiteral("/One.app"), {}}});
    runPostedEvents();
    // Advances without waiting for a sleeper; nothing should be waiting for an event under a
    // folder that is no longer scanned.
    clock->advance(400ms);
    runPostedEvents();
    EXPECT_TRUE(log.isEmpty()) << "a change under a folder that is no longer scanned is ignored";
}

TEST_F(AppCatalogCoordinatorTest, SupersededWorkDeliversNothing)
{
    // Here every scan waits one manual-clock second before it runs.
    rebuild(true);
    const QString first = root(QStringLiteral("First"));
    const QString second = root(QStringLiteral("Second"));
    makeBundle(temp, QStringLiteral("First/One.app"), appInfo(QStringLiteral("com.example.one")));
    makeBundle(temp, QStringLiteral("Second/Two.app"), appInfo(QStringLiteral("com.example.two")));

    start({first});
    // The first scan is now waiting at its gate.
    ASSERT_TRUE(runUntil([&] { return clock->sleeperCount() == 1; }));
    runTask(coordinator->updatePaths({second}));
    // A second "reconciling" with still one sleeper means the first gated wait has ended and only
    // the new scan is waiting.
    ASSERT_TRUE(runUntil([&] { return log.count(QStringLiteral("reconciling")) == 2 && clock->sleeperCount() == 1; }));
    clock->advance(1s);
    ASSERT_TRUE(settled(QStringLiteral("ready 1 []")));
    // The empty cache gives the first "snapshot ". Two reconciles lead to a single result, so the
    // scan of First delivered nothing.
    EXPECT_EQ(log, (QStringList{QStringLiteral("loadingCache"), QStringLiteral("snapshot "),
                                QStringLiteral("reconciling"), QStringLiteral("reconciling"),
                                QStringLiteral("snapshot Two"), QStringLiteral("ready 1 []")}));

    log.clear();
    runTask(coordinator->updatePaths({first}));
    ASSERT_TRUE(runUntil([&] { return clock->sleeperCount() == 1; }));
    // Stopping while a scan waits at its gate means that releasing the gate afterwards adds only
    // "stopped".
    runTask(coordinator->stop());
    clock->advance(1s);
    // The predicate pumps posted events and returns true at once, so this drains the queue a
    // single time.
    runUntil([&] {
        runPostedEvents();
        return true;
    });
    EXPECT_EQ(log, (QStringList{QStringLiteral("reconciling"), QStringLiteral("stopped")}));
    runTask(coordinator->stop());
    EXPECT_EQ(log.size(), 2) << "a second stop sends nothing";
}

TEST_F(AppCatalogCoordinatorTest, EveryFullReconcileDropsFoldersThatAreNoLongerScanned)
{
    const QString old = root(QStringLiteral("Old"));
    const QString apps = root(QStringLiteral("Apps"));
    makeBundle(temp, QStringLiteral("Old/Gone.app"), appInfo(QStringLiteral("com.example.gone")));
    makeBundle(temp, QStringLiteral("Apps/Here.app"), appInfo(QStringLiteral("com.example.here")));
    start({old, apps});
    ASSERT_TRUE(settled(QStringLiteral("ready 2 []")));
    runTask(coordinator->stop());

    // The previous run quit before the reconcile that removed "Old" was applied.
    log.clear();
    rebuild();
    // The full reconcile of this run removes the cached applications of "Old", so the last
    // snapshot holds only Here.
    start({apps});
    ASSERT_TRUE(settled(QStringLiteral("ready 1 []")));
    EXPECT_EQ(log.at(log.size() - 2), QStringLiteral("snapshot Here"));
}

TEST_F(AppCatalogCoordinatorTest, AStoreThatCannotRecoverIsReportedAsFailed)
{
    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scoped(sink);
    BerthixAppCatalogStoreAdapter failing;
    // The `co_return` makes the lambda a coroutine, so the throw reaches the coordinator through
    // the task. A cache load failure still leads to "snapshot " and "showingFallback 0".
    failing.loadCachedApps = [](QStringList, std::stop_token) -> QCoro::Task<QList<BerthixDockApp>> {
        throw BerthixAppCatalogStoreError::invalidExistingSchema();
        co_return {};
    };
    failing.apply = [](QList<BerthixAppRootScanResult>, QStringList, std::optional<QStringList>,
                       std::stop_token) -> QCoro::Task<BerthixAppCatalogUpdate> {
        throw BerthixAppCatalogStoreError::recoveryFailed(QStringLiteral("a"), QStringLiteral("b"));
        co_return {};
    };
    coordinator = std::make_unique<BerthixAppCatalogCoordinator>(
        BerthixAppCatalogScannerAdapter::make(BerthixAppScanner(), QZDefaultAppSchedulers::live()), failing,
        std::make_unique<BerthixAppDirectoryMonitor>(std::make_shared<FakeEventSource>(), 0.4, clock));

    // No roots and no fallback; the failure comes only from the store's apply.
    start({}, {});
    // The expected line is built with `describe`, so the failure kind's integer is not written out
    // by hand.
    const QString failed = describe(State::failed(BerthixAppCatalogFailure::recoveryFailed()));
    ASSERT_TRUE(settled(failed));
    EXPECT_EQ(log, (QStringList{QStringLiteral("loadingCache"), QStringLiteral("snapshot "),
                                QStringLiteral("showingFallback 0"), QStringLiteral("reconciling"), failed}));
    const auto events = sink->events(QStringLiteral("berthix.catalog"), QStringLiteral("scan.failed"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().level, QZDiagnosticLevel::failure);
    // A failed recovery is reported under the "catalog_store_failed" text.
    EXPECT_EQ(events.first().fields.value(QStringLiteral("failure")),
              QZDiagnosticFieldValue::text(QStringLiteral("catalog_store_failed")));
    // `classify` maps an exception it does not know to unknown, while a database error keeps the
    // code it was given.
    EXPECT_EQ(BerthixAppCatalogFailure::classify(std::make_exception_ptr(std::runtime_error("x"))),
              BerthixAppCatalogFailure::unknown());
    EXPECT_EQ(BerthixAppCatalogFailure::classify(
                  std::make_exception_ptr(BerthixAppCatalogStoreError::database(5, QStringLiteral("busy")))),
              BerthixAppCatalogFailure::database(5));
}

} // namespace
