/*
 * Tests for the configuration store, which keeps the configuration in an SQLite file and, when
 * that file cannot be used without risk, falls back to a blocked state. Each test gets its own
 * temporary directory. `openStore` roots the store's environment there and passes no configuration
 * path, so the database lands at `databasePath()`. The tests cover several paths: a first start
 * that creates the file, round trips through `save` and `load`, migration of older schemas, reset
 * of obsolete development schemas, and the blocked cases. In a blocked case the file must stay
 * byte for byte as it was, `load` must give the defaults, and `save` must throw; only a busy file
 * may later be recovered through `reopen`.
 */
#include <BerthixSystem/Config/BerthixConfigStore.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <HostPaths/HostPaths.h>
#include <SQLiteCpp/Database.h>
#include <TestSupport/TemporaryDirectory.h>
#include <sqlite3.h>

#include "StateDatabaseFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace StateDatabaseFixtures;

// Passed as the profile name on every `openStore` call, so a fresh database shows it and a blocked
// store, which serves the plain defaults, does not.
const QString givenProfileName = QStringLiteral("Mein Dock");
// Reason prefixes; `expectBlocked` checks only that the reason starts with one of these, since the
// rest carries the underlying error text.
const QString openedReason = QStringLiteral("Berthix state database could not be opened without risking data loss: ");
const QString createdReason = QStringLiteral("Berthix state database could not be created: ");
const QString clearedReason = QStringLiteral("Berthix development database could not be cleared safely: ");

class BerthixConfigStoreTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    // The file the store is expected to use when it is given no configuration path.
    QString databasePath() const { return temp.filePath(BerthixConfigStore::databaseFileName()); }
    std::unique_ptr<BerthixConfigStore> openStore() const
    {
        return std::make_unique<BerthixConfigStore>(std::nullopt, QZAppEnvironment(temp.path()), givenProfileName);
    }
};

// Gives the reason only when the load warning is the `PersistenceBlocked` case; no warning, or any
// other warning such as a development reset, gives `std::nullopt`.
std::optional<QString> blockReason(const BerthixConfigStore &store)
{
    const auto &warning = store.loadWarning();
    if (!warning)
        return std::nullopt;
    const auto *blocked = std::get_if<BerthixConfigStoreWarning::PersistenceBlocked>(&warning->warningCase());
    return blocked ? std::optional(blocked->reason) : std::nullopt;
}

// A blocked store serves the static defaults and refuses every save with its reason.
void expectBlocked(BerthixConfigStore &store, const QString &reasonPrefix)
{
    const std::optional<QString> reason = blockReason(store);
    ASSERT_TRUE(reason.has_value());
    EXPECT_TRUE(reason->startsWith(reasonPrefix)) << reason->toStdString();
    // The defaults carry `defaultProfileName()`, not `givenProfileName`, so a blocked store
    // ignores the name it was given.
    EXPECT_EQ(store.load(), BerthixConfig::defaults());
    EXPECT_EQ(store.load().profileOrder, QStringList{BerthixConfig::defaultProfileName()});
    try {
        store.save(BerthixConfig::defaults(givenProfileName));
        ADD_FAILURE() << "a blocked store saved";
    } catch (const BerthixConfigStoreError &error) {
        // The refusal must carry the same reason the load warning reports.
        EXPECT_EQ(error, BerthixConfigStoreError::persistenceBlocked(*reason));
    }
}

// Built to exercise normalisation and escaping on a round trip. It includes a profile order naming
// a profile that does not exist ("Gone"), scan paths with `..`, whitespace, a trailing slash and a
// blank entry, and a grid sort mode no code knows. It also has dock items holding SQL syntax, an
// empty string and a non-ASCII character, plus a bundle that is only style-excluded.
BerthixConfig richConfiguration()
{
    BerthixProfile work;
    work.dockLayout = {
        BerthixDockLayoutItem::fromApp(
            BerthixDockApp(QStringLiteral("com.apple.Safari"), QStringLiteral("/Applications/Safari.app"),
                           QStringLiteral("Safari"), QStringLiteral("/icons/s.icns"), std::nullopt, 0, std::nullopt)),
        BerthixDockLayoutItem::separator(QStringLiteral("spacer")),
        BerthixDockLayoutItem::persisted(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
        BerthixDockLayoutItem::persisted(QStringLiteral("x'); DROP TABLE profiles; --"), QStringLiteral(""),
                                         QStringLiteral("Caf\u00e9"), std::nullopt, QStringLiteral("other")),
    };
    work.hideNonRunning = true;
    // The fractional seconds must survive the round trip, since the reloaded configuration is
    // compared for equality.
    work.createdAt = BaseTime::fromSecondsSince1970(1'700'000'000.123456);
    // Left at its defaults, so one profile has no dock items and no creation time.
    BerthixProfile home;

    BerthixGlobalIconConfig icons;
    icons.customIcons.insert(QStringLiteral("com.b"), QStringLiteral("/icons/b.icns"));
    icons.manualCustomIcons.insert(QStringLiteral("com.b"), QStringLiteral("/icons/b.icns"));
    icons.aliasAppMappings.insert(QStringLiteral("com.apple.Notes"), QStringLiteral("/alias_apps/Notes.app"));
    icons.pendingIconApplications.insert(QStringLiteral("com.c"), QStringLiteral("/icons/c.icns"));
    icons.styleExcludedBundleIDs.insert(QStringLiteral("com.only.excluded"));
    // `com.b` also has icon paths, so its exclusion shares a row with them; `com.only.excluded`
    // has nothing else.
    icons.styleExcludedBundleIDs.insert(QStringLiteral("com.b"));
    icons.activeStyle = QStringLiteral("palette_sakura");
    icons.revision = 42;

    return BerthixConfig(
        1, 3, 1, {QStringLiteral("com.b"), QStringLiteral("com.a")}, QStringLiteral("no-such-mode"),
        {QStringLiteral("/opt/Apps/../Tools/"), QStringLiteral("  /Applications \n"), QStringLiteral("~/Applications/"),
         QStringLiteral("   ")},
        QStringLiteral("Work"), {QStringLiteral("Work"), QStringLiteral("Gone"), QStringLiteral("Home")},
        {{QStringLiteral("Home"), home}, {QStringLiteral("Work"), work}}, icons, QStringLiteral("Home"));
}

} // namespace

TEST_F(BerthixConfigStoreTest, FirstStartCreatesTheDatabaseWithOneProfileOfTheGivenName)
{
    // Brackets the store's construction, so the new profile's creation time can be checked to fall
    // between the two readings.
    const QZDate before = BaseTime::now();
    auto store = openStore();
    const QZDate after = BaseTime::now();

    EXPECT_EQ(store->loadWarning(), std::nullopt);
    EXPECT_EQ(store->databaseURL(), databasePath());
    EXPECT_EQ(store->configDirectory(), temp.path());
    const BerthixConfig config = store->load();
    EXPECT_EQ(config.profileOrder, QStringList{givenProfileName});
    EXPECT_EQ(config.activeProfile, givenProfileName);
    ASSERT_TRUE(config.profiles.value(givenProfileName).createdAt.has_value());
    EXPECT_GE(*config.profiles.value(givenProfileName).createdAt, before);
    EXPECT_LE(*config.profiles.value(givenProfileName).createdAt, after);
    EXPECT_EQ(config.scanPaths, BerthixConfig::defaultScanPaths());
    // A fresh database starts at dock format 1, unlike a reset development database, which ends up
    // at 0.
    EXPECT_EQ(config.dockPersistenceFormatVersion, 1);

    store.reset();
    // A second store over the same file must read back exactly what the first one created.
    EXPECT_EQ(openStore()->load(), config);
    // Only the SQLite file is written; no JSON file appears beside it.
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("config.json"))));
}

TEST_F(BerthixConfigStoreTest, AGivenConfigurationPathPlacesTheDatabaseBesideIt)
{
    // The folder "elsewhere" does not exist yet; the store creates it. With no profile name given,
    // the default name is used.
    const BerthixConfigStore store(temp.filePath(QStringLiteral("elsewhere/config.json")),
                                   QZAppEnvironment(temp.path()));
    EXPECT_EQ(store.databaseURL(), temp.filePath(QStringLiteral("elsewhere/berthix-state.sqlite3")));
    EXPECT_TRUE(QFileInfo::exists(store.databaseURL()));
    EXPECT_EQ(store.load().profileOrder, QStringList{BerthixConfig::defaultProfileName()});
}

TEST_F(BerthixConfigStoreTest, SaveThenLoadGivesBackTheNormalisedConfiguration)
{
    auto store = openStore();
    store->save(richConfiguration());

    BerthixConfig expected = richConfiguration();
    // Expected normalisation of the given scan paths: the blank entry is dropped and whitespace
    // and trailing slashes are trimmed. `/opt/Apps/../Tools/` collapses to `/opt/Tools`, and
    // `/System/Applications` is added. The listed entries lead, ahead of the extra path.
    expected.scanPaths = {QStringLiteral("/Applications"), QStringLiteral("/System/Applications"),
                          QStringLiteral("~/Applications"), QStringLiteral("/opt/Tools")};
    // "Gone" is already gone here, before any save: the `BerthixConfig` constructor drops order
    // entries that name no profile.
    EXPECT_EQ(expected.profileOrder, (QStringList{QStringLiteral("Work"), QStringLiteral("Home")}));
    EXPECT_EQ(store->load(), expected);

    store.reset();
    const BerthixConfig reloaded = openStore()->load();
    EXPECT_EQ(reloaded, expected);
    EXPECT_EQ(reloaded.globalIcons.styleExcludedBundleIDs.size(), 2);
    // An exclusion-only row must not come back as an empty custom icon entry.
    EXPECT_FALSE(reloaded.globalIcons.customIcons.contains(QStringLiteral("com.only.excluded")));
    // An unknown sort mode is stored and returned as given, not replaced.
    EXPECT_EQ(reloaded.gridSortMode, QStringLiteral("no-such-mode"));

    // Positions are renumbered from 0 in each order.
    SQLite::Database database(databasePath().toStdString());
    // Given order Work, Gone, Home becomes positions 0 and 1 once "Gone" is dropped.
    EXPECT_EQ(database.execAndGet("SELECT group_concat(name || position, ',') FROM profiles").getString(),
              "Work0,Home1");
    EXPECT_EQ(database.execAndGet("SELECT group_concat(position, ',') FROM profile_dock_items").getString(), "0,1,2,3");
    // Exactly one row carries the exclusion flag alone: `com.only.excluded`. `com.b` keeps its
    // exclusion on its row with paths.
    EXPECT_EQ(database
                  .execAndGet("SELECT count(*) FROM global_icons WHERE custom_icon_path IS NULL AND "
                              "manual_custom_icon_path IS NULL AND alias_app_path IS NULL AND "
                              "pending_icon_path IS NULL AND style_excluded = 1")
                  .getInt(),
              1);
}

TEST_F(BerthixConfigStoreTest, AFailedSaveLeavesMemoryAndFileWithThePreviousConfiguration)
{
    auto store = openStore();
    store->save(richConfiguration());
    const BerthixConfig saved = store->load();

    BerthixConfig refused = BerthixConfig::defaults(QStringLiteral("Other"));
    // The settings row and profiles are written before the app order breaks its UNIQUE constraint.
    refused.appOrder = {QStringLiteral("com.twice"), QStringLiteral("com.twice")};
    try {
        store->save(refused);
        ADD_FAILURE() << "the save was taken";
    } catch (const BerthixConfigStoreError &error) {
        // The failure is reported with the SQLite result code, and the expectations below require
        // the partly written rows to be rolled back on disk and in memory.
        EXPECT_EQ(error, BerthixConfigStoreError::saveFailed(SQLITE_CONSTRAINT));
    }

    EXPECT_EQ(store->load(), saved);
    store.reset();
    EXPECT_EQ(openStore()->load(), saved);
}

TEST_F(BerthixConfigStoreTest, MigratedFilesLoadTheirConfiguration)
{
    // A version 3 file from the fixtures: it has no `last_successfully_applied_profile_name`
    // column and no creation times, and lists one scan path.
    create(databasePath(), version3());
    auto store = openStore();
    EXPECT_EQ(store->loadWarning(), std::nullopt);
    const BerthixConfig config = store->load();
    EXPECT_EQ(config.profileOrder, QStringList{QStringLiteral("Work")});
    // Filled in by migration from the active profile of the old settings row.
    EXPECT_EQ(config.lastSuccessfullyAppliedProfileName, QStringLiteral("Work"));
    EXPECT_EQ(config.profiles.value(QStringLiteral("Work")).dockLayout.size(), 1);
    EXPECT_EQ(config.globalIcons.customIcons.value(QStringLiteral("com.a")), QStringLiteral("/icons/a.icns"));
    EXPECT_EQ(config.globalIcons.activeStyle, QStringLiteral("line_mono"));
    // The single stored `/Applications` comes back as the full default list.
    EXPECT_EQ(config.scanPaths, BerthixConfig::defaultScanPaths());
    // A migrated file must also accept writes; a throw here fails the test.
    store->save(config);
}

class BerthixConfigStoreResetTest
    : public BerthixConfigStoreTest
    , public ::testing::WithParamInterface<int>
{
};

// Schema versions 1 and 2 are treated as obsolete development files. The store replaces them with
// a fresh database and deletes the stale `-wal` and `-shm` sidecars, so SQLite cannot replay or
// map them onto the new file.
TEST_P(BerthixConfigStoreResetTest, ObsoleteDevelopmentVersionsAreReplacedWithTheirLogs)
{
    create(databasePath(),
           "CREATE TABLE app_settings (id INTEGER PRIMARY KEY); PRAGMA user_version = " + std::to_string(GetParam()));
    temp.createFile(BerthixConfigStore::databaseFileName() + QStringLiteral("-wal"), "stale log");
    temp.createFile(BerthixConfigStore::databaseFileName() + QStringLiteral("-shm"), "stale index");

    auto store = openStore();

    EXPECT_EQ(store->loadWarning(), BerthixConfigStoreWarning::developmentDatabaseReset());
    EXPECT_FALSE(QFileInfo::exists(databasePath() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(databasePath() + QStringLiteral("-shm")));
    // After a reset the dock format version is 0, and the reopen below shows that value is what
    // the new file stores.
    EXPECT_EQ(store->load().dockPersistenceFormatVersion, 0);
    EXPECT_EQ(store->load().profileOrder, QStringList{givenProfileName});
    store.reset();
    EXPECT_EQ(openStore()->load().dockPersistenceFormatVersion, 0);
}

INSTANTIATE_TEST_SUITE_P(Versions1And2, BerthixConfigStoreResetTest, ::testing::Values(1, 2));

// One unsafe-file scenario: `build` writes the file at the database path, and `reasonMentions` is
// a fragment the block reason must contain.
struct BlockedCase
{
    const char *name;
    std::function<void(const QString &path)> build;
    const char *reasonMentions;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes in failure messages.
void PrintTo(const BlockedCase &value, std::ostream *stream)
{
    *stream << value.name;
}

class BerthixConfigStoreBlockedTest
    : public BerthixConfigStoreTest
    , public ::testing::WithParamInterface<BlockedCase>
{
};

TEST_P(BerthixConfigStoreBlockedTest, KeepsTheFileUntouchedServesDefaultsAndRefusesSaves)
{
    GetParam().build(databasePath());
    // Snapshot of the raw bytes, compared after the store is destroyed to prove nothing was
    // written, migrated or deleted.
    const QByteArray before = contents(databasePath());

    auto store = openStore();
    expectBlocked(*store, openedReason);
    // For the "damaged" case the fragment is empty, and `QString::contains` of an empty string is
    // always true, so only the prefix is checked there.
    EXPECT_TRUE(blockReason(*store)->contains(QString::fromUtf8(GetParam().reasonMentions)))
        << blockReason(*store)->toStdString();
    EXPECT_EQ(store->blockCause(), BerthixConfigStore::BlockCause::unsafe);
    // Only a busy database is worth another look: an unsafe file stays blocked for the life of the process.
    EXPECT_EQ(store->reopen(), std::nullopt);
    expectBlocked(*store, openedReason);
    store.reset();
    EXPECT_EQ(contents(databasePath()), before);
}

INSTANTIATE_TEST_SUITE_P(
    UnsafeFiles, BerthixConfigStoreBlockedTest,
    ::testing::Values(
        // Newer than this release: the user's configuration, never deleted.
        BlockedCase{"version7", [](const QString &path) { create(path, version5() + "PRAGMA user_version = 7;"); },
                    "schema version 7"},
        BlockedCase{"negativeVersion",
                    [](const QString &path) { create(path, "CREATE TABLE t (x); PRAGMA user_version = -1;"); },
                    "schema version -1"},
        BlockedCase{"damaged", createDamaged, ""},
        BlockedCase{"notADatabase", [](const QString &path) { writeBytes(path, QByteArray(4096, 'x')); },
                    "SQLite error 26"},
        BlockedCase{"foreignTableAtVersion0", [](const QString &path) { create(path, "CREATE TABLE notes (t TEXT);"); },
                    "BerthixConfigStoreError"},
        BlockedCase{"missingSettingsRow", [](const QString &path) { BerthixConfigStore::openValidatedDatabase(path); },
                    "BerthixConfigStoreError"},
        BlockedCase{"failingMigration",
                    [](const QString &path) {
                        create(path, version3() + "INSERT INTO app_settings VALUES (2, 1, 3, 1, 'n', 'B', NULL, 0);");
                    },
                    "SQLite error 19"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BerthixConfigStoreTest, ADatabaseHeldByAnotherProcessBlocksOnlyUntilAReopenFindsItFree)
{
    auto first = openStore();
    first->save(richConfiguration());
    const BerthixConfig stored = first->load();
    first.reset();
    // A second connection holds an exclusive transaction, so the store's own open fails with error
    // 5, `SQLITE_BUSY`.
    ExclusiveHold backup(databasePath());

    auto store = openStore();
    expectBlocked(*store, openedReason);
    EXPECT_TRUE(blockReason(*store)->contains(QStringLiteral("SQLite error 5"))) << blockReason(*store)->toStdString();
    EXPECT_EQ(store->blockCause(), BerthixConfigStore::BlockCause::databaseBusy);
    // While the lock is still held, `reopen` fails again and the cause stays `databaseBusy`.
    EXPECT_EQ(store->reopen(), std::nullopt) << "still held";
    EXPECT_EQ(store->blockCause(), BerthixConfigStore::BlockCause::databaseBusy);

    backup.release();
    // Once the lock is released, `reopen` returns the stored configuration and clears both the
    // warning and the block cause.
    EXPECT_EQ(store->reopen(), stored);
    EXPECT_EQ(store->load(), stored);
    EXPECT_EQ(store->loadWarning(), std::nullopt);
    EXPECT_EQ(store->blockCause(), std::nullopt);
    EXPECT_EQ(store->reopen(), std::nullopt) << "an open store has nothing to reopen";

    BerthixConfig changed = stored;
    changed.gridSortMode = QStringLiteral("name_az");
    // A save after a successful reopen must reach the file, as the fresh store below confirms.
    store->save(changed);
    store.reset();
    EXPECT_EQ(openStore()->load().gridSortMode, QStringLiteral("name_az"));
}

TEST_F(BerthixConfigStoreTest, ADevelopmentDatabaseThatCannotBeClearedBlocks)
{
    // Version 2 would normally be reset, but the reset has to remove the sidecars, and the folder
    // below stops it.
    create(databasePath(), "CREATE TABLE app_settings (id INTEGER PRIMARY KEY); PRAGMA user_version = 2;");
    // A folder in place of the shared-memory index is not the reset's to delete (SQLite looks only at a "-wal" when
    // it opens a file in rollback mode, so the folder does not stop the open).
    temp.createFile(BerthixConfigStore::databaseFileName() + QStringLiteral("-shm/keep.txt"), "keep");
    const QByteArray before = contents(databasePath());

    auto store = openStore();
    expectBlocked(*store, clearedReason);
    // The development file must not be half-reset: its bytes stay as they were.
    EXPECT_EQ(contents(databasePath()), before);
}

TEST_F(BerthixConfigStoreTest, AStateDirectoryThatCannotBeWrittenBlocksWithDefaults)
{
    // Root ignores permission bits; a regular file in place of the folder stops every write.
    temp.createFile(QStringLiteral("state"), "a file, not a folder");
    BerthixConfigStore store(temp.filePath(QStringLiteral("state/config.json")), QZAppEnvironment(temp.path()),
                             givenProfileName);
    expectBlocked(store, createdReason);
}

TEST_F(BerthixConfigStoreTest, AKillDuringTheFirstCreationLeavesNothingThatBlocksTheNextStart)
{
    // What a creation killed before this run left under the creation's own name is cleared, not read.
    temp.createFile(BerthixConfigStore::databaseFileName() + QStringLiteral(".creating"), "half a database");

    // A first start in a child process is killed the moment a file appears at the database's path.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // `IN_MOVED_TO` catches a file renamed into place as well as one created directly under the
    // name.
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(temp.path()).constData(), IN_CREATE | IN_MOVED_TO), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child builds a store as a first start would; `_exit` then skips the exit handlers
        // and destructors it inherited from the test process.
        const BerthixConfigStore store(std::nullopt, QZAppEnvironment(temp.path()), givenProfileName);
        ::_exit(0);
    }
    const QByteArray databaseName = QFile::encodeName(BerthixConfigStore::databaseFileName());
    bool appeared = false;
    alignas(inotify_event) char buffer[4096];
    pollfd waiting{watch, POLLIN, 0};
    // Each `poll` waits at most ten seconds for events; a timeout ends the loop with `appeared`
    // still false, which the check below reports.
    while (!appeared && ::poll(&waiting, 1, 10000) > 0) {
        const ssize_t length = ::read(watch, buffer, sizeof buffer);
        for (ssize_t offset = 0; offset < length;) {
            // Events are packed back to back, each a fixed header followed by `len` bytes of name
            // padded with NULs, so the offset advances by both parts.
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // Directory-relative name events only: the comparison with a `QByteArray` stops at the
            // name's first NUL, so the padding does not matter.
            appeared = appeared || (event->len > 0 && databaseName == event->name);
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(watch);
    EXPECT_TRUE(appeared);

    auto store = openStore();
    // The next start must neither block nor read the half-written file, and it must come up as a
    // clean first start.
    EXPECT_EQ(blockReason(*store), std::nullopt);
    EXPECT_EQ(store->load().profileOrder, QStringList{givenProfileName});
    store->save(richConfiguration());
    // The temporary `.creating` name, both the one seeded above and any the child left, is gone
    // after a normal start.
    EXPECT_FALSE(QFileInfo::exists(databasePath() + QStringLiteral(".creating")));
}

TEST_F(BerthixConfigStoreTest, ScanPathsAreTrimmedExpandedInTheHostHomeAndDeduplicatedByKey)
{
    // Each test runs in its own process, so the host root is this test's alone.
    qputenv("BERTHIX_HOST_ROOT", temp.path().toUtf8());
    const QString home = HostPaths::processDefault().homeDirectory();

    const QStringList given = {QStringLiteral(" /Applications\t"), QStringLiteral("~/Applications/"),
                               QStringLiteral("~/Tools/./bin/.."), QStringLiteral("\n"),
                               home + QStringLiteral("/Tools"),    QStringLiteral("/opt//x/")};
    // With `true`, the tilde entry stays written with `~`, and `/System/Applications` is added.
    // `~/Tools/./bin/..` and `home + "/Tools"` share one key, so they give one entry, written
    // expanded. `/opt//x/` loses its double and trailing slashes.
    EXPECT_EQ(
        BerthixConfigStore::normalizedScanPaths(given, true),
        (QStringList{QStringLiteral("/Applications"), QStringLiteral("/System/Applications"),
                     QStringLiteral("~/Applications"), home + QStringLiteral("/Tools"), QStringLiteral("/opt/x")}));
    // With `false`, the tilde is expanded in the host home and nothing else is added.
    EXPECT_EQ(BerthixConfigStore::normalizedScanPaths({QStringLiteral("~/Applications/")}, false),
              QStringList{home + QStringLiteral("/Applications")});
}
