/*
 * Tests how the icon coordinator puts a custom icon on an application and takes it back. The icon
 * goes either straight into the bundle (the direct route) or through an alias application (the
 * alias route). The fixture supplies the applicator, the alias manager, the journal, the set of
 * system application paths and a write counter with a failure threshold; the tests set these up,
 * call one coordinator method through `run`, then read what each of them recorded. Two parameter
 * tables drive the apply and restore rules. The other tests cover journal refusals, cancelled
 * callers and the statuses of the icon store errors.
 */
#include "IconCoordinatorFixture.h"

#include <BerthixApplication/IconManagement/BerthixIconManagementSessionError.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using Route = BerthixManagedIconMutationRoute;

namespace {

// Builds a localized status from a Latin-1 key and its arguments, the same shape the coordinator
// returns, so expectations compare whole results.
BerthixStatus status(const char *key, QStringList arguments = {})
{
    return BerthixStatus::localized(QString::fromLatin1(key), std::move(arguments));
}

class PhysicalIconMutationTest : public IconCoordinatorTest
{
protected:
    // The journal is bound to a newly generated id before any test body runs, so every coordinator
    // call below finds it already bound.
    PhysicalIconMutationTest() { journal->bind(QUuid::createUuid()); }

    // Scans the journal's records in order and returns the first one for the bundle, or nullopt
    // when none was written for it.
    std::optional<BerthixManagedIconRecord> record(const QString &bundleID) const
    {
        for (const BerthixManagedIconRecord &candidate : journal->records()) {
            if (candidate.bundleID == bundleID)
                return candidate;
        }
        return std::nullopt;
    }

    // Runs applyCustomIcon to its end through the fixture's `run`; the default token comes from no
    // stop source, so it can never be stopped.
    BerthixIconApplyResult applyCustom(const BerthixDockApp &target, const QString &icon, std::stop_token token = {})
    {
        return run(coordinator->applyCustomIcon(icon, target, true, token));
    }

    // The single application that every test here acts on.
    const BerthixDockApp notes = app(QStringLiteral("com.example.notes"), QStringLiteral("Notes"));
};

// One row of the route table: the first four flags prepare the system set and the failures of the
// applicator and alias manager, and `fails` says whether the call must fail.
struct RouteCase
{
    const char *name;
    bool systemApp;
    bool bundleRefuses;
    bool aliasCreationFails;
    bool aliasIconFails;
    bool fails;
    // How the journal and the configuration then describe the application: after a failure, as the restore of the
    // configuration before the call left it.
    std::optional<Route> route;
    // Whether the configuration still maps the bundle to an alias application once the call is
    // over.
    bool aliasMapped;
};

// Lets gtest print a row by its name in failure output instead of as raw bytes.
void PrintTo(const RouteCase &routeCase, std::ostream *out)
{
    *out << routeCase.name;
}

class IconRouteTest
    : public PhysicalIconMutationTest
    , public ::testing::WithParamInterface<RouteCase>
{
};

// Applies an icon under the row's setup, then checks the journal's route, whether the bundle was
// written, and what the result and configuration say for that route.
TEST_P(IconRouteTest, PutsTheIconWhereTheBundleAllowsAndRecordsHowItGotThere)
{
    const RouteCase &routeCase = GetParam();
    // A system application is known by its path; its bundle must never be written, so its icon can
    // only go through an alias.
    if (routeCase.systemApp)
        systemApps.insert(notes.path());
    if (routeCase.bundleRefuses)
        applicator->refusingBundles.insert(notes.path());
    if (routeCase.aliasCreationFails)
        aliases->failingCreations.insert(notes.bundleID());
    if (routeCase.aliasIconFails)
        aliases->failingIcons.insert(notes.bundleID());
    const QString icon = iconFile(QStringLiteral("notes.png"));
    // Snapshot of the configuration before the call, compared whole when the call fails.
    const BerthixGlobalIconConfig before = runtime->globalIconConfig();

    const BerthixIconApplyResult result = applyCustom(notes, icon);

    const std::optional<BerthixManagedIconRecord> journalled = record(notes.bundleID());
    ASSERT_TRUE(journalled) << "the original is journalled before any change";
    EXPECT_EQ(journalled->route, routeCase.route);
    // The applicator records its calls as strings; an entry "apply " plus the bundle id means the
    // bundle itself was written.
    const bool touchedBundle = applicator->calls().contains(QStringLiteral("apply ") + notes.bundleID());
    EXPECT_EQ(touchedBundle, !routeCase.systemApp) << "a system application's bundle is never written";
    // A failure reports the application by name and leaves no alias and an unchanged
    // configuration; the route checked above is then the journal's only remaining expectation.
    if (routeCase.fails) {
        EXPECT_EQ(result, BerthixIconApplyResult::failed(status("icon.apply_failed_restored", {notes.name()})));
        EXPECT_TRUE(aliases->aliases().isEmpty()) << "no alias application is left behind";
        EXPECT_EQ(runtime->globalIconConfig(), before);
        return;
    }
    // Every row that gets here has a route, since the one row without a route also fails and
    // returned above.
    switch (*routeCase.route) {
    case Route::direct:
        EXPECT_EQ(result, BerthixIconApplyResult::direct());
        // The fingerprint is "fp:" followed by the icon path, e.g. "fp:/tmp/.../notes.png", the
        // form the applicator reports for an icon it put on a bundle.
        EXPECT_EQ(journalled->lastAppliedFingerprint, QStringLiteral("fp:") + icon);
        EXPECT_EQ(runtime->globalCustomIcons().value(notes.bundleID()), icon);
        break;
    case Route::alias:
        EXPECT_EQ(result, BerthixIconApplyResult::alias());
        EXPECT_TRUE(result.requiresDockRestart());
        EXPECT_EQ(journalled->aliasPath, FakeAliasManager::pathFor(notes.bundleID()));
        // The alias route leaves the bundle untouched, so no fingerprint of an applied icon is
        // journalled.
        EXPECT_EQ(journalled->lastAppliedFingerprint, std::nullopt);
        break;
    }
    EXPECT_EQ(runtime->globalAliasMappings().contains(notes.bundleID()), routeCase.aliasMapped);
}

// Five rows, named by their first field. For example, BundleThatCannotBeWritten: the bundle
// refuses, so the coordinator falls back to an alias, journals the alias route and maps the alias
// in the configuration.
INSTANTIATE_TEST_SUITE_P(
    Routes, IconRouteTest,
    ::testing::Values(RouteCase{"WritableBundle", false, false, false, false, false, Route::direct, false},
                      RouteCase{"SystemApplication", true, false, false, false, false, Route::alias, true},
                      RouteCase{"BundleThatCannotBeWritten", false, true, false, false, false, Route::alias, true},
                      // The bundle cannot be cleared either, so the journal records nothing further.
                      RouteCase{"AliasCannotBeCreated", false, true, true, false, true, std::nullopt, false},
                      // A system application without a configured icon needs nothing to be as before.
                      RouteCase{"AliasCannotTakeTheIcon", true, false, false, true, true, Route::direct, false}),
    [](const ::testing::TestParamInfo<RouteCase> &info) { return std::string(info.param.name); });

// A threshold of 1 makes the very first journal write fail, so the applicator sees only the
// capture of the original and the result is the unexpected failure, not the restored one.
TEST_F(PhysicalIconMutationTest, AJournalThatCannotRecordTheOriginalStopsTheChangeBeforeAnythingIsTouched)
{
    *failWritesFrom = 1;
    const BerthixGlobalIconConfig before = runtime->globalIconConfig();

    const BerthixIconApplyResult result = applyCustom(notes, iconFile(QStringLiteral("notes.png")));

    EXPECT_EQ(result, BerthixIconApplyResult::failed(status("coordinator.unexpected_failure")));
    EXPECT_EQ(runtime->globalIconConfig(), before);
    EXPECT_EQ(applicator->calls(), QStringList{QStringLiteral("capture ") + notes.bundleID()});
}

TEST_F(PhysicalIconMutationTest, AJournalThatCannotRecordTheChangePutsTheOriginalBackOrRemovesTheAlias)
{
    // The bundle starts showing "fp:own", the fingerprint the tests expect back after each failed
    // attempt.
    applicator->show(notes.path(), QStringLiteral("fp:own"));
    const QString icon = iconFile(QStringLiteral("notes.png"));
    // Preparing journals the original first, so the threshold set next counts from the writes
    // already made and fails the next one, which records the change.
    run(coordinator->preparePhysicalMutation(notes, {}));
    *failWritesFrom = *writes + 1; // the original is journalled, the change is not

    const BerthixIconApplyResult direct = run(coordinator->applyIconFile(icon, notes, {}));
    EXPECT_EQ(direct, BerthixIconApplyResult::failed(status("coordinator.unexpected_failure")));
    EXPECT_EQ(applicator->shown(notes.path()), QStringLiteral("fp:own")) << "the bundle shows its own icon again";

    // The same prepared state, now marked as a system application, so the second attempt takes the
    // alias route and must remove the alias it made.
    systemApps.insert(notes.path());
    const BerthixIconApplyResult alias = run(coordinator->applyIconFile(icon, notes, {}));
    EXPECT_TRUE(alias.isFailed());
    EXPECT_TRUE(aliases->aliases().isEmpty());
    EXPECT_TRUE(runtime->globalAliasMappings().isEmpty());
    EXPECT_EQ(record(notes.bundleID())->route, std::nullopt);
}

// A whole change runs as one lane job, its journal steps inside it: the journal still refuses before the bundle is
// touched, and a change whose route it refuses is taken back within the job.
TEST_F(PhysicalIconMutationTest, AWholeChangeWhoseJournalRefusesTheRouteTakesItBack)
{
    const QString icon = iconFile(QStringLiteral("notes.png"));
    // Both routes run in one fixture: the system mark set on the second pass turns it onto the
    // alias route, and each pass resets the bundle and the threshold first.
    for (const bool throughAlias : {false, true}) {
        SCOPED_TRACE(throughAlias ? "alias" : "direct");
        if (throughAlias)
            systemApps.insert(notes.path());
        applicator->show(notes.path(), QStringLiteral("fp:own"));
        *failWritesFrom = *writes + 2; // the original is journalled, the route is not

        // A file that has not been prepared; the change is made as a whole from the plain icon
        // path.
        const BerthixIconApplyResult result =
            run(coordinator->reapplyPreparedIcon(BerthixPreparedIcon::unprepared(icon), notes, {}));

        EXPECT_EQ(result, BerthixIconApplyResult::failed(status("coordinator.unexpected_failure")));
        EXPECT_EQ(applicator->shown(notes.path()), QStringLiteral("fp:own"));
        EXPECT_TRUE(aliases->aliases().isEmpty());
        EXPECT_TRUE(runtime->globalAliasMappings().isEmpty());
        // The route write was refused, so the journal holds the record of the original with no
        // route.
        EXPECT_EQ(record(notes.bundleID())->route, std::nullopt);
        *failWritesFrom = 0;
    }
}

TEST_F(PhysicalIconMutationTest, AWholeChangeForACancelledCallerChangesNothing)
{
    // The stop is requested before the call, so the coordinator sees a stopped token at its first
    // check.
    std::stop_source cancelled;
    cancelled.request_stop();
    const BerthixIconApplyResult result = run(coordinator->reapplyPreparedIcon(
        BerthixPreparedIcon::unprepared(iconFile(QStringLiteral("n.png"))), notes, cancelled.get_token()));
    EXPECT_TRUE(result.isFailed());
    EXPECT_TRUE(applicator->calls().isEmpty());
    EXPECT_TRUE(journal->records().isEmpty());
}

// Sets up what an earlier alias attempt leaves: a placed alias, its mapping and a pending icon
// application; a direct write must retire all three.
TEST_F(PhysicalIconMutationTest, ADirectWriteRetiresTheAliasOfAnEarlierAttempt)
{
    aliases->place(notes.bundleID(), FakeAliasManager::pathFor(notes.bundleID()));
    runtime->setGlobalAliasMapping(notes.bundleID(), FakeAliasManager::pathFor(notes.bundleID()));
    runtime->setGlobalPendingIconApplication(notes.bundleID(), QStringLiteral("/icons/old.png"));

    EXPECT_EQ(applyCustom(notes, iconFile(QStringLiteral("notes.png"))), BerthixIconApplyResult::direct());
    EXPECT_TRUE(aliases->aliases().isEmpty());
    EXPECT_TRUE(runtime->globalAliasMappings().isEmpty());
    EXPECT_TRUE(runtime->globalPendingIconApplications().isEmpty());
}

TEST_F(PhysicalIconMutationTest, ACancelledChangeFailsWithNothingChanged)
{
    // Unlike the whole change above, a cancelled applyIconFile reports the restored failure naming
    // the application.
    std::stop_source cancelled;
    cancelled.request_stop();
    const BerthixIconApplyResult result =
        run(coordinator->applyIconFile(iconFile(QStringLiteral("n.png")), notes, cancelled.get_token()));
    EXPECT_EQ(result, BerthixIconApplyResult::failed(status("icon.apply_failed_restored", {notes.name()})));
    EXPECT_TRUE(applicator->calls().isEmpty());
    EXPECT_TRUE(aliases->aliases().isEmpty());
}

// One row of the restore table: four flags build the configuration handed to the restore,
// `expected` is its result.
struct RestoreCase
{
    const char *name;
    bool systemApp;
    bool configuredIcon;
    bool aliasMapped;
    bool pending;
    BerthixIconPhysicalMutationResult expected;
    // What the bundle shows afterwards, from "fp:before".
    std::optional<QString> shown;
};

void PrintTo(const RestoreCase &restoreCase, std::ostream *out)
{
    *out << restoreCase.name;
}

class RestorePhysicalStateTest
    : public PhysicalIconMutationTest
    , public ::testing::WithParamInterface<RestoreCase>
{
};

// The bundle starts at "fp:before" and a stale alias sits at another path; the restore must bring
// both to what the configuration describes.
TEST_P(RestorePhysicalStateTest, PutsTheBundleBackToWhatTheConfigurationDescribes)
{
    const RestoreCase &restoreCase = GetParam();
    if (restoreCase.systemApp)
        systemApps.insert(notes.path());
    applicator->show(notes.path(), QStringLiteral("fp:before"));
    aliases->place(notes.bundleID(), QStringLiteral("/aliases/stale.app"));
    BerthixGlobalIconConfig config;
    const QString icon = QStringLiteral("/icons/configured.png");
    if (restoreCase.configuredIcon)
        config.customIcons.insert(notes.bundleID(), icon);
    if (restoreCase.aliasMapped)
        config.aliasAppMappings.insert(notes.bundleID(), FakeAliasManager::pathFor(notes.bundleID()));
    if (restoreCase.pending)
        config.pendingIconApplications.insert(notes.bundleID(), icon);

    EXPECT_EQ(run(coordinator->restorePhysicalState(notes, config, {})), restoreCase.expected);
    EXPECT_EQ(applicator->shown(notes.path()), restoreCase.shown);
    // Only a mapped alias without a pending application is made again at its mapped path; in every
    // other row no alias remains for the bundle.
    EXPECT_EQ(aliases->aliasPath(notes.bundleID()), restoreCase.aliasMapped && !restoreCase.pending
                                                        ? std::optional(FakeAliasManager::pathFor(notes.bundleID()))
                                                        : std::nullopt);
}

// Succeeded, with both flags true and no status.
const BerthixIconPhysicalMutationResult restartedResult{true, true, std::nullopt};
// Both flags false, with a status naming "Notes", the name of the application under test.
const BerthixIconPhysicalMutationResult originalAppFailed{
    false, false, status("icon.restore_original_app_failed", {QStringLiteral("Notes")})};

// Six rows. For example, SystemApplicationBundleIsNeverWritten: an icon is configured but no alias
// is mapped, and the bundle may not be written, so the restore fails with the application's status
// and the bundle still shows "fp:before".
INSTANTIATE_TEST_SUITE_P(
    Configurations, RestorePhysicalStateTest,
    ::testing::Values(RestoreCase{"NoIconClearsTheBundle", false, false, false, false, restartedResult, std::nullopt},
                      RestoreCase{"PendingAndConfiguredClearsTheBundle", false, true, false, true, restartedResult,
                                  std::nullopt},
                      RestoreCase{"SystemApplicationWithoutIconNeedsNothing", true, false, false, false,
                                  restartedResult, QStringLiteral("fp:before")},
                      RestoreCase{"ConfiguredIconGoesOnTheBundle", false, true, false, false, restartedResult,
                                  QStringLiteral("fp:/icons/configured.png")},
                      RestoreCase{"ConfiguredAliasIsMadeAgain", false, true, true, false, restartedResult,
                                  QStringLiteral("fp:before")},
                      RestoreCase{"SystemApplicationBundleIsNeverWritten", true, true, false, false, originalAppFailed,
                                  QStringLiteral("fp:before")}),
    [](const ::testing::TestParamInfo<RestoreCase> &info) { return std::string(info.param.name); });

TEST_F(PhysicalIconMutationTest, AFailedRestoreReportsTheApplicationAndACancelledOneTheUnexpectedFailure)
{
    // A bundle that refuses writes with an empty configuration makes the restore fail with the
    // application's own status.
    applicator->refusingBundles.insert(notes.path());
    EXPECT_EQ(run(coordinator->restorePhysicalState(notes, {}, {})), originalAppFailed);

    std::stop_source cancelled;
    cancelled.request_stop();
    const BerthixIconPhysicalMutationResult result =
        run(coordinator->restorePhysicalState(notes, {}, cancelled.get_token()));
    // The cancelled restore reports the unexpected failure instead of naming the application.
    EXPECT_EQ(result, (BerthixIconPhysicalMutationResult{false, false, status("coordinator.unexpected_failure")}));
}

// An alias application made again with nothing journalled would outlive a run that ends mid-way: nothing would own it.
TEST_F(PhysicalIconMutationTest, ARestoreWhoseJournalRefusesTouchesNothingAndAnInterruptedOneIsUndoneAtTheNextStart)
{
    systemApps.insert(notes.path());
    BerthixGlobalIconConfig config;
    config.customIcons.insert(notes.bundleID(), QStringLiteral("/icons/configured.png"));
    config.aliasAppMappings.insert(notes.bundleID(), FakeAliasManager::pathFor(notes.bundleID()));
    *failWritesFrom = 1;
    EXPECT_EQ(run(coordinator->restorePhysicalState(notes, config, {})),
              (BerthixIconPhysicalMutationResult{false, false, status("coordinator.unexpected_failure")}));
    EXPECT_TRUE(aliases->aliases().isEmpty());

    *failWritesFrom = 0;
    // Now the journal accepts, but the alias refuses the icon: the restore fails after it
    // journalled its start.
    aliases->failingIcons.insert(notes.bundleID());
    EXPECT_FALSE(run(coordinator->restorePhysicalState(notes, config, {})).succeeded);
    ASSERT_TRUE(record(notes.bundleID()));
    EXPECT_EQ(record(notes.bundleID())->route, std::nullopt) << "the next start undoes what the restore began";
}

// localizedStatusFor maps each captured exception to its status: a conflicting session to its own
// key, a restore error to a key carrying the application's name.
TEST_F(PhysicalIconMutationTest, TheIconStoreErrorsReadAsTheirOwnStatuses)
{
    const BerthixIconManagementSessionError conflict(BerthixIconManagementSessionError::Case::conflictingSession);
    EXPECT_EQ(localizedStatusFor(std::make_exception_ptr(conflict)), status("icon.session_conflict"));
    EXPECT_EQ(localizedStatusFor(std::make_exception_ptr(BerthixIconSessionRestoreError(QStringLiteral("Mail"), {}))),
              status("icon.session_restore_failed", {QStringLiteral("Mail")}));
}

} // namespace
