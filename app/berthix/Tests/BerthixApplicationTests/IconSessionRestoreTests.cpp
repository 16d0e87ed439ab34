/*
 * Tests the icon coordinator's session restore, pending icon retry and stale icon check against
 * fakes for the applicator, alias manager, journal and clock. Changes go through applyCustomIcon
 * or preparePhysicalMutation, so the journal bound to a session keeps each application's original
 * picture or alias state. restoreManagedIconsForSession puts these back and answers the
 * applications it restored plus a count of those whose icon no longer shows what was applied, or
 * throws naming the first it could not restore. Pending retry needs a bound session and a lookup
 * from bundle ID to installed application; the stale check waits on the manual clock before
 * comparing.
 */
#include "IconCoordinatorFixture.h"

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <TestSupport/EventLoop.h>

#include <QFile>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using Route = BerthixManagedIconMutationRoute;

namespace {

class IconSessionRestoreTest : public IconCoordinatorTest
{
protected:
    // The application's icon changed by the product directly, so that the journal holds its original.
    void changeDirectly(const BerthixDockApp &target)
    {
        applicator->show(target.path(), QStringLiteral("fp:own ") + target.bundleID());
        ASSERT_EQ(
            run(coordinator->applyCustomIcon(iconFile(target.bundleID() + QStringLiteral(".png")), target, false, {})),
            BerthixIconApplyResult::direct());
    }

    // Throws BerthixIconSessionRestoreError on failure, so callers that expect one catch it or use
    // EXPECT_THROW.
    BerthixIconSessionRestoreResult restore() { return run(coordinator->restoreManagedIconsForSession({})); }

    const BerthixDockApp a = app(QStringLiteral("com.example.a"), QStringLiteral("Atlas"));
    const BerthixDockApp b = app(QStringLiteral("com.example.b"), QStringLiteral("Beacon"));
    const BerthixDockApp c = app(QStringLiteral("com.example.c"), QStringLiteral("Cinder"));
};

TEST_F(IconSessionRestoreTest, StopsAtTheFirstIconThatCannotBePutBackNamingItAndKeepsTheJournal)
{
    // Binding the journal to a fresh session lets the changes below be recorded.
    journal->bind(QUuid::createUuid());
    // Changed in the order C, A, B, yet restore reaches A first, then B, and never C: its order is
    // not the journal's.
    for (const BerthixDockApp &target : {c, a, b})
        changeDirectly(target);
    applicator->failingRestores.insert(b.bundleID());
    // Snapshot used to prove that a failed restore leaves the journal as it was.
    const QList<BerthixManagedIconRecord> journalled = journal->records();

    try {
        restore();
        FAIL() << "a failed restore was reported as done";
    } catch (const BerthixIconSessionRestoreError &error) {
        EXPECT_EQ(error.appName(), QStringLiteral("Beacon"));
        // restoredBefore holds what was done before B failed: A alone, with a zero count.
        EXPECT_EQ(error.restoredBefore(), (BerthixIconSessionRestoreResult{{a.bundleID()}, 0}));
    }
    EXPECT_EQ(applicator->shown(a.path()), QStringLiteral("fp:own com.example.a"));
    EXPECT_NE(applicator->shown(c.path()), QStringLiteral("fp:own com.example.c")) << "C was not touched";
    EXPECT_FALSE(applicator->calls().contains(QStringLiteral("restore com.example.c")));
    EXPECT_EQ(journal->records(), journalled);

    applicator->failingRestores.clear();
    // With the fault gone, B and C are restored. A now shows its original rather than the applied
    // icon, so it is counted instead of restored again.
    EXPECT_EQ(restore(), (BerthixIconSessionRestoreResult{{b.bundleID(), c.bundleID()}, 1}))
        << "A, restored before, now counts as changed";
    // The journal file is gone after this call, which follows the successful restore.
    coordinator->clearRestoredManagementJournal();
    EXPECT_FALSE(QFile::exists(journalPath()));
}

TEST_F(IconSessionRestoreTest, LeavesIconsThatSomebodyElseChangedAndSkipsRecordsWithoutAChange)
{
    // Before any session is bound there is nothing to restore, so the result is empty.
    EXPECT_EQ(restore(), BerthixIconSessionRestoreResult()) << "no journal";

    journal->bind(QUuid::createUuid());
    changeDirectly(a);
    // Putting B's path in systemApps turns its change onto the alias route.
    systemApps.insert(b.path());
    ASSERT_EQ(run(coordinator->applyCustomIcon(iconFile(QStringLiteral("b.png")), b, false, {})),
              BerthixIconApplyResult::alias());
    // C gets a record with no change behind it, which restore skips without counting.
    run(coordinator->preparePhysicalMutation(c, {}));
    // A now shows somebody else's picture and B's alias sits at another path. Both differ from
    // what was applied, so restore leaves them and counts two.
    applicator->show(a.path(), QStringLiteral("fp:someone else's"));
    aliases->place(b.bundleID(), QStringLiteral("/aliases/replaced.app"));

    EXPECT_EQ(run(coordinator->externallyModifiedBundleIDs({})), (BerthixDomain::TextSet{a.bundleID(), b.bundleID()}));
    EXPECT_EQ(restore(), (BerthixIconSessionRestoreResult{{}, 2}));
    EXPECT_EQ(applicator->shown(a.path()), QStringLiteral("fp:someone else's"));
    EXPECT_EQ(aliases->aliasPath(b.bundleID()), QStringLiteral("/aliases/replaced.app"));
}

TEST_F(IconSessionRestoreTest, PutsBackWhatAChangeThatWasNeverRecordedLeftBehind)
{
    journal->bind(QUuid::createUuid());
    // A shows its own picture before the records are made, so that is what the journal keeps as
    // its original.
    applicator->show(a.path(), QStringLiteral("fp:own com.example.a"));
    systemApps.insert(b.path());
    // Records for all three exist before any change, as at the start of an interrupted run.
    for (const BerthixDockApp &target : {a, b, c})
        run(coordinator->preparePhysicalMutation(target, {}));
    // The run ended once A's icon was written and B's alias application made, before the journal recorded either;
    // C's change had not begun.
    applicator->show(a.path(), QStringLiteral("fp:new"));
    // B's alias sits at the path the fake alias manager would choose, so restore treats it as the
    // unrecorded change and removes it.
    aliases->place(b.bundleID(), FakeAliasManager::pathFor(b.bundleID()));

    // Only A is listed as restored. Removing B's alias is not in the list, and C, never changed,
    // gets no restore call.
    EXPECT_EQ(restore(), (BerthixIconSessionRestoreResult{{a.bundleID()}, 0}));
    EXPECT_EQ(applicator->shown(a.path()), QStringLiteral("fp:own com.example.a"));
    EXPECT_EQ(aliases->aliasPath(b.bundleID()), std::nullopt);
    EXPECT_FALSE(applicator->calls().contains(QStringLiteral("restore com.example.c")));
}

TEST_F(IconSessionRestoreTest, RemovesUnchangedAliasApplicationsAndFailsOnOneThatSurvives)
{
    journal->bind(QUuid::createUuid());
    systemApps.insert(a.path());
    systemApps.insert(b.path());
    // Both take the alias route, and right after the change neither counts as externally modified.
    for (const BerthixDockApp &target : {a, b})
        ASSERT_EQ(run(coordinator->applyCustomIcon(iconFile(target.name()), target, false, {})),
                  BerthixIconApplyResult::alias());
    EXPECT_TRUE(run(coordinator->externallyModifiedBundleIDs({})).isEmpty());

    // B's alias cannot be removed, so restore throws, but A's alias is already gone by then.
    aliases->stuck.insert(b.bundleID());
    EXPECT_THROW(restore(), BerthixIconSessionRestoreError);
    EXPECT_FALSE(aliases->aliasPath(a.bundleID()));
}

class PendingIconRetryTest : public IconSessionRestoreTest
{
protected:
    BerthixPendingIconRetryResult retry(const QList<BerthixDockApp> &installed)
    {
        // Copies the installed list and answers nullopt for any bundle ID not in it, which is how
        // an uninstalled application looks to the retry.
        auto findApp = [installed](const QString &bundleID) -> std::optional<BerthixDockApp> {
            for (const BerthixDockApp &candidate : installed) {
                if (candidate.bundleID() == bundleID)
                    return candidate;
            }
            return std::nullopt;
        };
        return run(coordinator->retryPendingIconApplications(findApp, {}));
    }
};

TEST_F(PendingIconRetryTest, WaitsForABoundSessionSoThatNoJournalOfARandomSessionBlocksTheRealOne)
{
    runtime->setGlobalPendingIconApplication(a.bundleID(), iconFile(QStringLiteral("a.png")));

    // Without a bound session the retry does nothing: no recovery, no journal file and no
    // applicator call.
    const BerthixPendingIconRetryResult skipped = retry({a});
    EXPECT_EQ(skipped.recoveredCount, 0);
    EXPECT_FALSE(QFile::exists(journalPath()));
    EXPECT_TRUE(applicator->calls().isEmpty());

    const QUuid session = QUuid::createUuid();
    // Binding the same session twice is accepted, both before and after a retry under it.
    EXPECT_NO_THROW(coordinator->bindManagementSession(session));
    EXPECT_EQ(retry({a}).recoveredCount, 1);
    EXPECT_NO_THROW(coordinator->bindManagementSession(session));
}

TEST_F(PendingIconRetryTest, AppliesWhatItCanAndKeepsTheRestPending)
{
    journal->bind(QUuid::createUuid());
    const QString aIcon = iconFile(QStringLiteral("a.png"));
    const QString bIcon = iconFile(QStringLiteral("b.png"));
    // Four entries: A direct, B through an alias because its path is a system one, C with an icon
    // file that was never written, and a bundle ID the lookup does not know.
    runtime->setGlobalPendingIconApplication(a.bundleID(), aIcon);
    runtime->setGlobalPendingIconApplication(b.bundleID(), bIcon);
    runtime->setGlobalPendingIconApplication(c.bundleID(), temp.filePath(QStringLiteral("icons/gone.png")));
    runtime->setGlobalPendingIconApplication(QStringLiteral("com.example.uninstalled"), aIcon);
    systemApps.insert(b.path());

    const BerthixPendingIconRetryResult result = retry({a, b, c});

    // Two recovered, A and B; C and the unknown bundle ID stay pending.
    EXPECT_EQ(result.recoveredCount, 2);
    EXPECT_TRUE(result.shouldRestartDock);
    // Only A, changed on its bundle, gets a stale check paired with its icon path; B's alias
    // change gets none.
    ASSERT_EQ(result.staleChecks.size(), 1);
    EXPECT_EQ(result.staleChecks.first().first, a);
    EXPECT_EQ(result.staleChecks.first().second, aIcon);
    const BerthixDomain::TextMap<QString> remaining = runtime->globalPendingIconApplications();
    EXPECT_EQ(BerthixDomain::TextSet(remaining.keyBegin(), remaining.keyEnd()),
              (BerthixDomain::TextSet{c.bundleID(), QStringLiteral("com.example.uninstalled")}))
        << "only the applied entries leave the pending map";
    EXPECT_EQ(runtime->globalCustomIcons().value(a.bundleID()), aIcon);
}

TEST_F(PendingIconRetryTest, AFailedEntryIsRolledBackAndStaysPending)
{
    journal->bind(QUuid::createUuid());
    runtime->setGlobalPendingIconApplication(a.bundleID(), iconFile(QStringLiteral("a.png")));
    // Both routes fail for A: the applicator refuses its bundle and alias creation fails.
    applicator->refusingBundles.insert(a.path());
    aliases->failingCreations.insert(a.bundleID());
    const BerthixGlobalIconConfig before = runtime->globalIconConfig();

    EXPECT_EQ(retry({a}).recoveredCount, 0);
    // The icon configuration equals the one taken before, so nothing of the failed attempt
    // remains.
    EXPECT_EQ(runtime->globalIconConfig(), before);
}

class StaleIconCheckTest : public IconSessionRestoreTest
{
protected:
    // Declared before the scoped sink that is built from it, because members start in declaration
    // order.
    std::shared_ptr<QZRecordingDiagnosticSink> events = std::make_shared<QZRecordingDiagnosticSink>();
    QZScopedDiagnosticSink installed{events};
};

TEST_F(StaleIconCheckTest, RegistersARunningApplicationThatStillShowsItsOldIconOnceItHasWaited)
{
    applicator->runningPaths.append(a.path());
    applicator->stalePaths.append(a.path());
    coordinator->scheduleStaleIconCheck(a, QStringLiteral("/icons/a.png"));
    // One sleeper on the manual clock means the check found A running and now waits; only the
    // running query has been made.
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return clock->sleeperCount() == 1; }));
    EXPECT_EQ(applicator->calls(), QStringList{QStringLiteral("running com.example.a")}) << "nothing compared yet";

    // 2500 ms on the manual clock ends the wait, after which A's still stale icon raises the
    // event.
    clock->advance(std::chrono::milliseconds(2500));
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return !events->events().isEmpty(); }));
    const QZDiagnosticEvent event = events->events().first();
    EXPECT_EQ(event.category, QStringLiteral("berthix.icon"));
    EXPECT_EQ(event.name, QStringLiteral("registration.stale"));
    EXPECT_EQ(event.level, QZDiagnosticLevel::degraded);
    EXPECT_EQ(event.fields.value(QStringLiteral("application")), QZDiagnosticFieldValue::text(a.bundleID()));

    // A deferred refresh completes only once its application is absent from the list passed, and
    // only once: the second empty call finds nothing.
    EXPECT_EQ(coordinator->completeDeferredIconRefreshes({a.bundleID()}), 0) << "still running";
    EXPECT_EQ(coordinator->completeDeferredIconRefreshes({}), 1);
    EXPECT_EQ(coordinator->completeDeferredIconRefreshes({}), 0);
}

TEST_F(StaleIconCheckTest, NeitherWaitsNorRegistersForAnApplicationThatIsNotRunningOrShowsTheNewIcon)
{
    coordinator->scheduleStaleIconCheck(a, QStringLiteral("/icons/a.png"));
    // A is not running, so the one call is the running query and no wait begins.
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return applicator->calls().size() == 1; }));
    settle();
    EXPECT_EQ(clock->sleeperCount(), 0);

    applicator->runningPaths.append(b.path());
    coordinator->scheduleStaleIconCheck(b, QStringLiteral("/icons/b.png"));
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return clock->sleeperCount() == 1; }));
    clock->advance(std::chrono::milliseconds(2500));
    // The third call comes after B's wait ends. B is running but not stale, so no event is
    // recorded and no refresh is deferred.
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return applicator->calls().size() == 3; }));
    settle();
    EXPECT_TRUE(events->events().isEmpty());
    EXPECT_EQ(coordinator->completeDeferredIconRefreshes({}), 0);
}

} // namespace
