/*
 * Checks restoreManagedDock. It takes a baseline Dock, the managed state Berthix last wrote and an
 * optional fingerprint of that state. It puts back only the managed fields (pinned applications
 * and "static-only") whose current value still matches that last write. A fake Dock system
 * supplies the current domain and records every import and command, so each test can compare the
 * returned restored and preserved field lists with whether a write and a launchctl restart really
 * happened. Fields someone else changed since the last write are reported as preserved and left as
 * found, and unmanaged keys such as "tilesize" survive. Inputs that cannot be used must be refused
 * before the Dock is read, and a repeated restore must change nothing.
 */
#include <gtest/gtest.h>

#include <BerthixSystem/Dock/DockManagedState.h>
#include <BerthixSystem/Dock/DockTiles.h>
#include <HostPlatform/PropertyListError.h>
#include <TestSupport/RunTask.h>

#include "DockPlistBuilder.h"
#include "FakeDockSystem.h"

namespace {

using namespace BerthixSystem;
using namespace DockTesting;
using BerthixTesting::runTask;
using Field = BerthixDockManagedField;

// Each appTile takes a bundle identifier, a path, a label and a numeric tile identity. Safari and
// Notes make up the baseline, and Mail with a spacer makes up the last write.
const QString safariTile = appTile(QStringLiteral("com.apple.Safari"), QStringLiteral("/Applications/Safari.app"),
                                   QStringLiteral("Safari"), 13);
const QString notesTile = appTile(QStringLiteral("com.apple.Notes"), QStringLiteral("/System/Applications/Notes.app"),
                                  QStringLiteral("Notes"), 12);
const QString mailTile = appTile(QStringLiteral("com.apple.mail"), QStringLiteral("/System/Applications/Mail.app"),
                                 QStringLiteral("Mail"), 21);
// This tile has the same bundle identifier and path as mailTile but a different label and
// identity. The onlyIdentitiesAndLabelsChanged case relies on it still counting as the last write.
const QString relabelledMail = appTile(QStringLiteral("com.apple.mail"),
                                       QStringLiteral("/System/Applications/Mail.app"), QStringLiteral("Post"), 99);
const QString spacer = separatorTile(QStringLiteral("spacer-tile"));
// An unmanaged key present in every domain here, used to check that a restore leaves keys outside
// the managed fields exactly as it found them.
const QString tileSize = QStringLiteral("<key>tilesize</key><integer>48</integer>");
// static-only is explicitly false, as the last write set it; staticOn is the value a user switch
// leaves behind in the matrix below.
const QString staticOff = booleanEntry(QStringLiteral("static-only"), false);
const QString staticOn = booleanEntry(QStringLiteral("static-only"), true);

// The user's own Dock before Berthix wrote: no "static-only" at all.
const QByteArray baseline = pinnedDomain({safariTile, notesTile}, {tileSize});
// What Berthix last wrote.
const QByteArray written = pinnedDomain({mailTile, spacer}, {staticOff, tileSize});

// Reduces a full Dock domain to the managed-state bytes that restoreManagedDock expects as its
// last-state argument.
QByteArray managedState(const QByteArray &dock)
{
    return DockManagedState::managedStateData(parse(dock));
}

// Fingerprint of a domain's managed fields. Pairing it with the managed state of a different
// domain makes the restore refuse, as fingerprintMismatch shows.
QString managedFingerprint(const QByteArray &dock)
{
    return DockManagedState::managedFingerprint(parse(dock));
}

// One row of the restore matrix: the Dock found, the last write, the fields expected in each
// result list, whether a write happens, and what the Dock must show afterwards.
struct RestoreCase
{
    const char *name;
    QByteArray current; // the Dock at the time of the restore
    QByteArray lastWrite; // the Dock whose managed state Berthix last wrote
    // Fields the Dock still showed as last written and that were therefore put back to the
    // baseline.
    QList<Field> restored;
    // Fields someone else changed since the last write, which the restore must leave alone.
    QList<Field> preserved;
    bool didChange;
    QByteArray expectedPinnedFrom; // the Dock whose pinned content must show afterwards
    QStringList expectedStaticOnly; // the "static-only" entry expected afterwards (none: absent)
};

// Lets gtest name a case in failure output by its name instead of dumping the struct's bytes.
void PrintTo(const RestoreCase &restoreCase, std::ostream *stream)
{
    *stream << restoreCase.name;
}

class DockRestoreTest : public ::testing::TestWithParam<RestoreCase>
{
};

TEST_P(DockRestoreTest, RestoresOnlyWhatStillShowsTheLastWrite)
{
    const RestoreCase &restoreCase = GetParam();
    FakeDockSystem system;
    system.setDomain(restoreCase.current);
    const BerthixDockStore store = system.makeStore();

    // The baseline is the user's Dock from before Berthix wrote. The last state and its
    // fingerprint both come from lastWrite, so the fingerprint check always passes here.
    const BerthixDockManagedRestoreResult result = runTask(store.restoreManagedDock(
        baseline, managedState(restoreCase.lastWrite), managedFingerprint(restoreCase.lastWrite)));

    EXPECT_EQ(result.restoredFields, restoreCase.restored);
    EXPECT_EQ(result.preservedExternalFields, restoreCase.preserved);
    EXPECT_EQ(result.didChange, restoreCase.didChange);
    // A change means exactly one import of the new domain and one launchctl call. A restore that
    // changes nothing must neither write the Dock nor restart it.
    EXPECT_EQ(system.imports().size(), restoreCase.didChange ? 1 : 0);
    EXPECT_EQ(system.countCalls(QStringLiteral("/bin/launchctl")), restoreCase.didChange ? 1 : 0);

    const DockPlist::Dictionary after = parse(system.domainNow());
    // Pinned tiles are compared by content fingerprint, so identities and labels do not count.
    // static-only is compared on its own and must be absent on both sides when expectedStaticOnly
    // is empty.
    EXPECT_EQ(DockManagedState::contentFingerprint(after),
              DockManagedState::contentFingerprint(parse(restoreCase.expectedPinnedFrom)));
    const DockPlist::Dictionary expectedStaticOnly = parse(domain(restoreCase.expectedStaticOnly));
    EXPECT_TRUE(DockManagedState::PlistField::of(after, QStringLiteral("static-only"))
                    .isEqual(DockManagedState::PlistField::of(expectedStaticOnly, QStringLiteral("static-only"))));
    // Keys Berthix does not manage are never touched.
    EXPECT_EQ(DockPlist::entry(after, QStringLiteral("tilesize")) != nullptr,
              DockPlist::entry(parse(restoreCase.current), QStringLiteral("tilesize")) != nullptr);

    // A second restore with the same inputs finds nothing left to do.
    const BerthixDockManagedRestoreResult again = runTask(store.restoreManagedDock(
        baseline, managedState(restoreCase.lastWrite), managedFingerprint(restoreCase.lastWrite)));
    // After the first restore, each restored field either already holds the baseline or no longer
    // shows the last write, so it now counts as changed by others. The import count therefore
    // stays at its first value.
    EXPECT_FALSE(again.didChange);
    EXPECT_EQ(system.imports().size(), restoreCase.didChange ? 1 : 0);
}

// In userRemovedAnApplication the pinned tiles differ from the last write, so persistentApps is
// preserved. static-only still reads false as written, so it is restored, which removes it because
// the baseline had none. In dockAlreadyShowsTheBaseline both fields are reported restored, yet
// nothing is written because they already hold the baseline values.
INSTANTIATE_TEST_SUITE_P(Matrix, DockRestoreTest,
                         ::testing::Values(RestoreCase{"dockShowsTheLastWrite",
                                                       written,
                                                       written,
                                                       {Field::persistentApps, Field::staticOnly},
                                                       {},
                                                       true,
                                                       baseline,
                                                       {}},
                                           RestoreCase{"userRemovedAnApplication",
                                                       pinnedDomain({spacer}, {staticOff, tileSize}),
                                                       written,
                                                       {Field::staticOnly},
                                                       {Field::persistentApps},
                                                       true,
                                                       pinnedDomain({spacer}),
                                                       {}},
                                           RestoreCase{"onlyIdentitiesAndLabelsChanged",
                                                       pinnedDomain({relabelledMail, spacer}, {staticOff, tileSize}),
                                                       written,
                                                       {Field::persistentApps, Field::staticOnly},
                                                       {},
                                                       true,
                                                       baseline,
                                                       {}},
                                           RestoreCase{"userSwitchedStaticOnlyOn",
                                                       pinnedDomain({mailTile, spacer}, {staticOn, tileSize}),
                                                       written,
                                                       {Field::persistentApps},
                                                       {Field::staticOnly},
                                                       true,
                                                       baseline,
                                                       {staticOn}},
                                           RestoreCase{"bothChangedByOthers",
                                                       pinnedDomain({notesTile}, {staticOn, tileSize}),
                                                       written,
                                                       {},
                                                       {Field::persistentApps, Field::staticOnly},
                                                       false,
                                                       pinnedDomain({notesTile}),
                                                       {staticOn}},
                                           RestoreCase{"dockAlreadyShowsTheBaseline",
                                                       baseline,
                                                       baseline,
                                                       {Field::persistentApps, Field::staticOnly},
                                                       {},
                                                       false,
                                                       baseline,
                                                       {}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DockRestore, WithoutALastStateNothingRuns)
{
    FakeDockSystem system;
    // With no last state the restore returns noChanges at once. It never parses the baseline,
    // which here is not a property list, and it runs no command.
    const BerthixDockManagedRestoreResult result =
        runTask(system.makeStore().restoreManagedDock("not even parsed", std::nullopt, QStringLiteral("0000")));
    EXPECT_EQ(result, BerthixDockManagedRestoreResult::noChanges());
    EXPECT_TRUE(system.calls().isEmpty());
}

TEST(DockRestore, RefusesInputsItCannotTrustBeforeReadingTheDock)
{
    const QByteArray array = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";
    struct Refusal
    {
        const char *name;
        QByteArray baseline;
        QByteArray lastState;
        std::optional<QString> fingerprint;
        BerthixDockStoreError::Case expected;
    };
    // Each refusal must raise its listed case and leave the fake without calls. A fingerprint of
    // another domain and a non-dictionary last state count as an invalid managed state; a
    // non-dictionary baseline counts as an invalid Dock plist.
    const QList<Refusal> refusals = {
        {"fingerprintMismatch", baseline, managedState(written), managedFingerprint(baseline),
         BerthixDockStoreError::Case::invalidManagedDockState},
        {"lastStateNotADictionary", baseline, array, std::nullopt,
         BerthixDockStoreError::Case::invalidManagedDockState},
        {"baselineNotADictionary", array, managedState(written), std::nullopt,
         BerthixDockStoreError::Case::invalidDockPlist},
    };
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        FakeDockSystem system;
        system.setDomain(written);
        try {
            runTask(system.makeStore().restoreManagedDock(refusal.baseline, refusal.lastState, refusal.fingerprint));
            // Reached only when the restore returned instead of throwing.
            ADD_FAILURE() << "restored from inputs that cannot be trusted";
        } catch (const BerthixDockStoreError &error) {
            EXPECT_EQ(error.errorCase(), refusal.expected);
        }
        EXPECT_TRUE(system.calls().isEmpty());
    }

    FakeDockSystem system;
    system.setDomain(written);
    // A baseline that is not a property list at all is not wrapped in a store error: the parser's
    // PropertyListError reaches the caller, still before any command runs.
    EXPECT_THROW(runTask(system.makeStore().restoreManagedDock("garbage", managedState(written), std::nullopt)),
                 HostPlatform::PropertyListError);
    EXPECT_TRUE(system.calls().isEmpty());
}

TEST(DockRestore, ManagedStateServesAsBaselineForARollback)
{
    // A sync that wrote Notes and Safari failed part-way; the earlier write (Mail and a spacer) comes back.
    const QByteArray failedWrite = pinnedDomain({notesTile, safariTile}, {staticOff, tileSize});
    FakeDockSystem system;
    system.setDomain(failedWrite);

    // The baseline argument here is managed-state data rather than a full domain. Both fields
    // still match the failed write, so both roll back to the earlier write's managed fingerprint
    // while tilesize stays.
    const BerthixDockManagedRestoreResult result = runTask(system.makeStore().restoreManagedDock(
        managedState(written), managedState(failedWrite), managedFingerprint(failedWrite)));

    EXPECT_EQ(result.restoredFields, (QList<Field>{Field::persistentApps, Field::staticOnly}));
    EXPECT_TRUE(result.didChange);
    const DockPlist::Dictionary after = parse(system.domainNow());
    EXPECT_EQ(DockManagedState::managedFingerprint(after), managedFingerprint(written));
    EXPECT_NE(DockPlist::entry(after, QStringLiteral("tilesize")), nullptr);
}

TEST(DockRestore, WithoutAFingerprintTheCheckIsSkipped)
{
    FakeDockSystem system;
    system.setDomain(written);
    // With no fingerprint the last state is used as given, and a Dock that shows it is restored.
    const BerthixDockManagedRestoreResult result =
        runTask(system.makeStore().restoreManagedDock(baseline, managedState(written), std::nullopt));
    EXPECT_TRUE(result.didChange);
}

} // namespace
