/*
 * Exercises the runtime's profile operations: deleting and restoring, renaming, creating and
 * switching, and whether settings and scan paths mark the state written or dirty. Most tests start
 * from threeProfiles, which renames the default "Studio" profile to One, adds Two and Three,
 * activates one of them, marks it last applied and persists, so each check begins clean. Table
 * tests give each case its own store folder named by its label. Refused operations must leave the
 * state clean, and refused deletes and renames must also leave the generation unchanged.
 */
#include "RuntimeFixture.h"

#include <HostPaths/HostPaths.h>
#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;

namespace {

const QString one = QStringLiteral("One");
const QString two = QStringLiteral("Two");
const QString three = QStringLiteral("Three");

class RuntimeProfileTest : public RuntimeTest
{
protected:
    // Profiles One, Two, Three in this order; the given one active and marked as last applied. Clean afterwards.
    std::shared_ptr<BerthixRuntime> threeProfiles(const QString &active,
                                                  const QString &folder = QStringLiteral("state"))
    {
        // The default profile is renamed rather than deleted, because deleting the only profile is
        // refused, as the single-profile check shows.
        auto runtime = makeRuntime(openStore(folder));
        EXPECT_TRUE(runtime->renameProfile(QStringLiteral("Studio"), one));
        EXPECT_TRUE(runtime->createProfile(two, {}, BaseTime::now()));
        EXPECT_TRUE(runtime->createProfile(three, {}, BaseTime::now()));
        EXPECT_TRUE(runtime->switchProfile(active));
        // Marking after the switch makes the active profile also the last applied one, which the
        // delete and rename tests rely on.
        runtime->markActiveProfileSuccessfullyApplied();
        // Persisting leaves the runtime clean, so later isDirty checks see only the step under
        // test.
        BerthixTesting::runTask(runtime->persistNow());
        return runtime;
    }
};

} // namespace

TEST_F(RuntimeProfileTest, DeletingAProfilePassesTheActiveMarkerOnAndRefusesTheLast)
{
    struct Case
    {
        const char *label;
        QString active;
        QString deleted;
        bool refused;
        QString activeAfter;
        QStringList orderAfter;
        // index is the deleted profile's position in the order before deletion; it is not checked
        // for a refusal.
        qint64 index;
    };
    // When the active profile is deleted, the one after it takes over, or the one before it if it
    // was last. For example, deleting Three makes Two active, and deleting Two makes Three active.
    const Case cases[] = {
        {"active at the end", three, three, false, two, {one, two}, 2},
        {"active in the middle", two, two, false, three, {one, three}, 1},
        {"active at the start", one, one, false, two, {two, three}, 0},
        {"another profile", one, three, false, one, {one, two}, 2},
        {"unknown name", one, QStringLiteral("Four"), true, one, {one, two, three}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto runtime = threeProfiles(c.active, QString::fromLatin1(c.label));
        const std::uint64_t generation = runtime->generation();
        const std::optional<BerthixDeletedProfileSnapshot> deleted = runtime->deleteProfile(c.deleted);
        EXPECT_EQ(deleted.has_value(), !c.refused);
        EXPECT_EQ(runtime->activeProfileName(), c.activeAfter);
        EXPECT_EQ(runtime->profileOrder(), c.orderAfter);
        EXPECT_EQ(runtime->isDirty(), !c.refused);
        // A refused delete must leave the generation alone, so nothing was written.
        if (c.refused) {
            EXPECT_EQ(runtime->generation(), generation);
            continue;
        }
        EXPECT_EQ(deleted->name, c.deleted);
        EXPECT_EQ(deleted->index, c.index);
        EXPECT_EQ(deleted->activeProfileBeforeDeletion, c.active);
        // Only deleting the last-applied profile clears that marker; deleting another profile
        // leaves the marker on the active one.
        EXPECT_EQ(deleted->wasLastSuccessfullyAppliedProfile, c.active == c.deleted);
        EXPECT_EQ(runtime->lastSuccessfullyAppliedProfileName(),
                  c.active == c.deleted ? std::nullopt : std::optional<QString>(c.active));
    }

    // A fresh runtime has only "Studio"; deleting it is refused without making the state dirty.
    const auto single = makeRuntime(openStore(QStringLiteral("single")));
    EXPECT_EQ(single->deleteActiveProfile(), std::nullopt);
    EXPECT_EQ(single->profileOrder(), QStringList{QStringLiteral("Studio")});
    EXPECT_FALSE(single->isDirty());
}

TEST_F(RuntimeProfileTest, RestoringADeletedProfilePutsItBackWhereItWas)
{
    const auto runtime = threeProfiles(two);
    const std::optional<BerthixDeletedProfileSnapshot> deleted = runtime->deleteActiveProfile();
    ASSERT_TRUE(deleted);
    // Switching away before restoring shows that restoring with true makes Two active again and
    // brings back its last-applied marker.
    ASSERT_TRUE(runtime->switchProfile(one));

    EXPECT_TRUE(runtime->restoreDeletedProfile(*deleted, true));
    EXPECT_EQ(runtime->profileOrder(), (QStringList{one, two, three}));
    EXPECT_EQ(runtime->activeProfileName(), two);
    EXPECT_EQ(runtime->lastSuccessfullyAppliedProfileName(), two);
    // Restoring the same snapshot a second time fails because a profile named Two exists again.
    EXPECT_FALSE(runtime->restoreDeletedProfile(*deleted, false)) << "the name exists again";

    const std::optional<BerthixDeletedProfileSnapshot> again = runtime->deleteProfile(three);
    ASSERT_TRUE(again);
    // Restoring with false puts Three back without changing the active profile.
    EXPECT_TRUE(runtime->restoreDeletedProfile(*again, false));
    EXPECT_EQ(runtime->activeProfileName(), two);
}

TEST_F(RuntimeProfileTest, RenamingRefusesBadNamesAndMovesBothMarkers)
{
    const auto runtime = threeProfiles(two);
    struct Refusal
    {
        const char *label;
        QString from;
        QString to;
    };
    // Names are trimmed before they are checked, so "  Two " counts as the same name and the
    // blanks count as an empty name.
    const Refusal refusals[] = {
        {"same name", two, QStringLiteral("  Two ")},
        {"taken name", two, one},
        {"blanks", two, QStringLiteral(" \n\t")},
        {"unknown profile", QStringLiteral("Four"), QStringLiteral("Five")},
    };
    const std::uint64_t generation = runtime->generation();
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.label);
        EXPECT_FALSE(runtime->renameProfile(r.from, r.to));
    }
    // All four refusals leave the generation as it was and nothing to save.
    EXPECT_EQ(runtime->generation(), generation);
    EXPECT_FALSE(runtime->isDirty());

    // The new name is trimmed to "Stage". It keeps Two's place in the order, and both the active
    // and the last-applied markers follow it.
    EXPECT_TRUE(runtime->renameProfile(two, QStringLiteral(" Stage\n")));
    EXPECT_EQ(runtime->profileOrder(), (QStringList{one, QStringLiteral("Stage"), three}));
    EXPECT_EQ(runtime->activeProfileName(), QStringLiteral("Stage"));
    EXPECT_EQ(runtime->lastSuccessfullyAppliedProfileName(), QStringLiteral("Stage"));
    EXPECT_EQ(runtime->profile(two), std::nullopt);
    EXPECT_TRUE(runtime->isDirty());
}

TEST_F(RuntimeProfileTest, CreatingTrimsTheNameCopiesTheActiveSettingAndRefusesDuplicates)
{
    const auto runtime = makeRuntime();
    runtime->setHideNonRunning(true);
    const QList<BerthixDockLayoutItem> items{BerthixDockLayoutItem::separator(QStringLiteral("spacer"))};
    const QZDate created = BaseTime::fromSecondsSince1970(1'700'000'000);

    // The trimmed name is stored, the new profile becomes active at the end of the order, and it
    // takes the given layout and creation date.
    EXPECT_TRUE(runtime->createProfile(QStringLiteral("  Work \t"), items, created));
    EXPECT_EQ(runtime->activeProfileName(), QStringLiteral("Work"));
    EXPECT_EQ(runtime->profileOrder(), (QStringList{QStringLiteral("Studio"), QStringLiteral("Work")}));
    const BerthixProfile work = runtime->activeProfile();
    EXPECT_EQ(work.dockLayout, items);
    // hideNonRunning was set on Studio beforehand, so the new profile copies it from the active
    // profile.
    EXPECT_TRUE(work.hideNonRunning);
    EXPECT_EQ(work.createdAt, created);

    EXPECT_FALSE(runtime->createProfile(QStringLiteral("Work"), {}, created));
    // Names that trim to an existing name, or to nothing, are refused.
    EXPECT_FALSE(runtime->createProfile(QStringLiteral(" Work "), {}, created));
    EXPECT_FALSE(runtime->createProfile(QStringLiteral("   "), {}, created));
    EXPECT_FALSE(runtime->switchProfile(QStringLiteral("Nowhere")));
    EXPECT_TRUE(runtime->switchProfile(QStringLiteral("Studio")));
}

TEST_F(RuntimeProfileTest, ScanPathsKeepTheDefaultsFirstAndEachFolderOnce)
{
    // Each test runs in its own process, so the host root is this test's alone.
    qputenv("BERTHIX_HOST_ROOT", temp.path().toUtf8());
    const QString home = HostPaths::processDefault().homeDirectory();
    const auto runtime = makeRuntime();
    BerthixTesting::runTask(runtime->persistNow());

    const QStringList given{QStringLiteral("~/Applications/"), QStringLiteral("/Applications"),
                            QStringLiteral("~/Tools")};
    runtime->setScanPaths(given);
    // The default folders come first. "~/Applications/" loses its trailing slash and, being a
    // default, appears once, and the repeated "/Applications" is dropped. "~/Tools" is not a
    // default, so it comes after them with the tilde expanded to the home folder.
    EXPECT_EQ(runtime->scanPaths(),
              (QStringList{QStringLiteral("/Applications"), QStringLiteral("/System/Applications"),
                           QStringLiteral("~/Applications"), home + QStringLiteral("/Tools")}));
    EXPECT_TRUE(runtime->isDirty());

    BerthixTesting::runTask(runtime->persistNow());
    const std::uint64_t generation = runtime->generation();
    // Setting the same list again after a save changes nothing: there is no new generation and
    // nothing is dirty.
    runtime->setScanPaths(given);
    EXPECT_EQ(runtime->generation(), generation);
    EXPECT_FALSE(runtime->isDirty());
}

TEST_F(RuntimeProfileTest, SettingsAndMarkersWriteOrSkipAsTheirRuleSays)
{
    struct Case
    {
        const char *label;
        std::function<void(BerthixRuntime &)> change;
        bool writes;
    };
    // Sort mode, hide setting, alias version and layout write even when the value is unchanged,
    // while the persistence version and the applied marker skip an unchanged value.
    const Case cases[] = {
        {"same sort mode", [](BerthixRuntime &r) { r.setGridSortMode(r.gridSortMode()); }, true},
        {"same hide setting", [](BerthixRuntime &r) { r.setHideNonRunning(r.hideNonRunning()); }, true},
        {"same alias version", [](BerthixRuntime &r) { r.setAliasFormatVersion(r.aliasFormatVersion()); }, true},
        {"same persistence version",
         [](BerthixRuntime &r) { r.setDockPersistenceFormatVersion(r.dockPersistenceFormatVersion()); }, false},
        {"new persistence version", [](BerthixRuntime &r) { r.setDockPersistenceFormatVersion(0); }, true},
        {"already marked", [](BerthixRuntime &r) { r.markActiveProfileSuccessfullyApplied(); }, false},
        {"same layout", [](BerthixRuntime &r) { r.setActiveDockItems(r.activeProfile().dockLayout); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto runtime = makeRuntime(openStore(QString::fromLatin1(c.label)));
        // The profile is marked first so the "already marked" case finds the marker already in
        // place.
        runtime->markActiveProfileSuccessfullyApplied();
        BerthixTesting::runTask(runtime->persistNow());
        const std::uint64_t generation = runtime->generation();
        c.change(*runtime);
        EXPECT_EQ(runtime->isDirty(), c.writes);
        // writes predicts both signals together: a setter that writes bumps the generation and
        // leaves the state dirty.
        EXPECT_EQ(runtime->generation() != generation, c.writes);
    }
}

TEST_F(RuntimeProfileTest, AStoredSortModeThatNamesNoModeReadsAsRecent)
{
    auto store = openStore();
    BerthixConfig config = store->load();
    // The unknown sort mode is saved straight through the store, bypassing the runtime's setter.
    config.gridSortMode = QStringLiteral("sideways");
    store->save(config);
    // Stored text that names no mode is read as recent when the runtime loads it.
    EXPECT_EQ(makeRuntime(store)->gridSortMode(), BerthixSortMode::recent);
}
