/*
 * Exercises the app catalog store against a real SQLite file in a temporary directory. Each test
 * builds a store over databasePath() and drives it with runTask through apply, loadCachedApps or
 * searchApps. It then checks the returned apps and diffs, or opens the file directly with
 * SQLiteCpp to read its schema version, indexes and rows. The fixture helpers build records under
 * canonical roots, prepare foreign or older files before the store's first call, and list the
 * sibling files left when an unusable file is moved aside. The store touches no file until its
 * first call, so whatever a test prepares beforehand is what the store meets.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixCatalog/AppCatalogStore.h>
#include <PlatformAsync/CancellationError.h>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <TestSupport/RunTask.h>

#include "BundleFixtures.h"

using BerthixTesting::runTask;

namespace {

// Each test gets a fresh temporary directory from the base class, so no database survives between
// tests.
class AppCatalogStoreTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    // The database sits in a state subfolder that does not exist at first; the store's first call
    // has to create it, and createFile makes it with mkpath.
    QString databasePath() const { return temp.filePath(QStringLiteral("state/app-catalog.sqlite3")); }
    // Roots are canonicalized so they compare equal to the scan roots the store keeps; where tests
    // pass raw temp paths instead, as in the ranking and retained-root tests, the store is
    // expected to match them to these.
    QString root(const QString &name) const { return BerthixAppCatalogPath::canonical(temp.filePath(name)); }

    // Builds a record for a bundle placed directly under the root. The shared default fingerprint
    // "f1" lets a repeated scan compare as unchanged, and the 1 given to the app is its use count,
    // in the argument order the migration test also uses.
    BerthixAppCatalogRecord record(const QString &rootName, const QString &bundle, const QString &bundleID,
                                   const QString &name, const QString &fingerprint = QStringLiteral("f1"),
                                   std::optional<QZDate> lastUsed = std::nullopt) const
    {
        const BerthixDockApp app(bundleID, root(rootName) + u'/' + bundle, name, std::nullopt, lastUsed, 1,
                                 std::nullopt);
        return BerthixAppCatalogRecord(app, root(rootName), fingerprint);
    }

    // Keeps the order of the list, so expectations check the store's name sort as well as which
    // apps are present.
    static QStringList names(const QList<BerthixDockApp> &apps)
    {
        QStringList result;
        for (const BerthixDockApp &app : apps)
            result.append(app.name());
        return result;
    }

    // A file made by something else, or by another version of the store.
    void createFile(const std::function<void(SQLite::Database &)> &prepare) const
    {
        // SQLite creates the file but not the folder, so the folder must exist first.
        QDir().mkpath(QFileInfo(databasePath()).absolutePath());
        SQLite::Database database(databasePath().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // The connection closes when this function returns, so the store later opens a finished
        // file that no one else holds.
        prepare(database);
    }

    // The dot in the pattern keeps out SQLite's own -wal, -shm and -journal companions, so only a
    // copy the store moved aside is counted.
    QStringList isolatedFiles() const
    {
        return QDir(QFileInfo(databasePath()).absolutePath())
            .entryList({QStringLiteral("app-catalog.sqlite3.*")}, QDir::Files, QDir::Name);
    }
};

TEST_F(AppCatalogStoreTest, ANewFileGetsTheSchema)
{
    BerthixAppCatalogStore store(databasePath(), QZDefaultAppSchedulers::live());
    EXPECT_FALSE(QFile::exists(databasePath())) << "creation touches no file";

    // Only this first call opens the file and lays down the schema; before it the file does not
    // exist.
    EXPECT_TRUE(runTask(store.loadCachedApps({})).isEmpty());

    SQLite::Database database(databasePath().toStdString());
    EXPECT_EQ(database.execAndGet("PRAGMA user_version").getInt(), 2);
    // The query counts matching names, so 2 means both secondary indexes exist, whatever order
    // they were created in.
    EXPECT_EQ(database
                  .execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                              "('app_installations_bundle_id', 'app_installations_name')")
                  .getInt(),
              2);
}

TEST_F(AppCatalogStoreTest, AppliesAScanAsADifference)
{
    BerthixAppCatalogStore store(databasePath(), QZDefaultAppSchedulers::live());
    const QString apps = QStringLiteral("Apps");
    const auto first = BerthixAppRootScanResult::success(
        root(apps), {record(apps, QStringLiteral("B.app"), QStringLiteral("com.b"), QStringLiteral("beta")),
                     record(apps, QStringLiteral("A.app"), QStringLiteral("com.a"), QStringLiteral("Alpha")),
                     record(apps, QStringLiteral("C.app"), QStringLiteral("com.c"), QStringLiteral("Gamma"))});

    const BerthixAppCatalogUpdate inserted = runTask(store.apply({first}, {}));
    // The diff reads as inserted, updated, removed: here all three rows are new.
    EXPECT_EQ(inserted.diff, (BerthixAppCatalogDiff{3, 0, 0}));
    // Names sort without regard to case, so the lower-case beta falls between Alpha and Gamma.
    EXPECT_EQ(names(inserted.apps),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Gamma")}));

    // Applying identical records with identical fingerprints writes nothing, and the apps it
    // returns match a fresh load.
    const BerthixAppCatalogUpdate unchanged = runTask(store.apply({first}, {}));
    EXPECT_FALSE(unchanged.diff.hasChanges());
    EXPECT_EQ(unchanged.apps, runTask(store.loadCachedApps({})));

    const auto second = BerthixAppRootScanResult::success(
        root(apps), {record(apps, QStringLiteral("A.app"), QStringLiteral("com.a"), QStringLiteral("Alpha"),
                            QStringLiteral("f1"), BaseTime::fromSecondsSince1970(1700000000.25)),
                     record(apps, QStringLiteral("C.app"), QStringLiteral("com.c"), QStringLiteral("Gamma")),
                     record(apps, QStringLiteral("D.app"), QStringLiteral("com.d"), QStringLiteral("Delta"))});
    const auto failed = BerthixAppRootScanResult::failure(root(QStringLiteral("Other")), QStringLiteral("gone"));
    // Against the first scan, D is new, A keeps fingerprint f1 but carries a new last-used date,
    // and B is gone, which gives {1, 1, 1}. The failed root Other has no rows, so it adds nothing.
    // A sorts first by name, so first() is Alpha.
    const BerthixAppCatalogUpdate changed = runTask(store.apply({second, failed}, {}));
    EXPECT_EQ(changed.diff, (BerthixAppCatalogDiff{1, 1, 1}));
    EXPECT_EQ(changed.apps.first().lastUsed(), BaseTime::fromSecondsSince1970(1700000000.25));

    EXPECT_FALSE(runTask(store.apply({failed}, {})).diff.hasChanges()) << "a failed folder keeps its rows";
    // A successful scan with no records counts as an empty folder, so the three remaining rows A,
    // C and D are removed.
    const BerthixAppCatalogUpdate emptied =
        runTask(store.apply({BerthixAppRootScanResult::success(root(apps), {})}, {}));
    EXPECT_EQ(emptied.diff, (BerthixAppCatalogDiff{0, 0, 3}));
    EXPECT_TRUE(emptied.apps.isEmpty());
}

TEST_F(AppCatalogStoreTest, AFailedApplyLeavesTheTableAsItWas)
{
    BerthixAppCatalogStore store(databasePath(), QZDefaultAppSchedulers::live());
    const QString apps = QStringLiteral("Apps");
    runTask(store.apply(
        {BerthixAppRootScanResult::success(
            root(apps), {record(apps, QStringLiteral("A.app"), QStringLiteral("com.a"), QStringLiteral("Alpha"))})},
        {}));
    {
        // The connection is scoped so it closes before the store writes again.
        SQLite::Database database(databasePath().toStdString(), SQLite::OPEN_READWRITE);
        // The trigger aborts any insert of com.refused, which makes the second record of the
        // rescan fail in the middle of an apply.
        database.exec("CREATE TRIGGER refuse BEFORE INSERT ON app_installations WHEN NEW.bundle_id = 'com.refused' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }

    const auto rescan = BerthixAppRootScanResult::success(
        root(apps), {record(apps, QStringLiteral("A.app"), QStringLiteral("com.a"), QStringLiteral("Renamed")),
                     record(apps, QStringLiteral("Z.app"), QStringLiteral("com.refused"), QStringLiteral("Zed"))});
    // The rescan also renames A; the load below still shows Alpha, so the rename is undone
    // together with the refused insert.
    EXPECT_ANY_THROW(runTask(store.apply({rescan}, {})));

    EXPECT_EQ(names(runTask(store.loadCachedApps({}))), QStringList{QStringLiteral("Alpha")});
}

TEST_F(AppCatalogStoreTest, LoadKeepsOneCopyPerPathAndIdentifierFromTheBestRankedFolder)
{
    BerthixAppCatalogStore store(databasePath(), QZDefaultAppSchedulers::live());
    const QString first = QStringLiteral("First");
    const QString second = QStringLiteral("Second");
    // Both roots hold com.same as Same.app, so loading must choose one copy by the rank of its
    // folder.
    runTask(store.apply(
        {BerthixAppRootScanResult::success(
             root(first),
             {record(first, QStringLiteral("Same.app"), QStringLiteral("com.same"), QStringLiteral("From first")),
              record(first, QStringLiteral("Only.app"), QStringLiteral("com.only"), QStringLiteral("only"))}),
         BerthixAppRootScanResult::success(
             root(second),
             {record(second, QStringLiteral("Same.app"), QStringLiteral("com.same"), QStringLiteral("From second")),
              record(second, QStringLiteral("Also.app"), QStringLiteral("com.also"), QStringLiteral("Also"))})},
        {}));

    // With no order given, the copy from First is the one loaded.
    EXPECT_EQ(names(runTask(store.loadCachedApps({}))),
              (QStringList{QStringLiteral("Also"), QStringLiteral("From first"), QStringLiteral("only")}));
    // With an explicit order, Second ranks ahead of First. The raw, uncanonicalized paths and the
    // repeated Second do not disturb that ranking.
    EXPECT_EQ(
        names(runTask(store.loadCachedApps({temp.filePath(second), temp.filePath(first), temp.filePath(second)}))),
        (QStringList{QStringLiteral("Also"), QStringLiteral("From second"), QStringLiteral("only")}));
}

TEST_F(AppCatalogStoreTest, RetainedRootsDropTheRowsOfOtherFolders)
{
    BerthixAppCatalogStore store(databasePath(), QZDefaultAppSchedulers::live());
    const QString kept = QStringLiteral("Kept");
    const QString dropped = QStringLiteral("Dropped");
    runTask(store.apply(
        {BerthixAppRootScanResult::success(
             root(kept), {record(kept, QStringLiteral("K.app"), QStringLiteral("com.k"), QStringLiteral("Kept"))}),
         BerthixAppRootScanResult::success(
             root(dropped),
             {record(dropped, QStringLiteral("D.app"), QStringLiteral("com.d"), QStringLiteral("Dropped"))})},
        {}));

    // The failed scan of Kept keeps its row. Dropped is not in the retained list, so its one row
    // goes, giving {0, 0, 1}.
    const BerthixAppCatalogUpdate update = runTask(store.apply(
        {BerthixAppRootScanResult::failure(root(kept), QStringLiteral("busy"))}, {}, QStringList{temp.filePath(kept)}));

    EXPECT_EQ(update.diff, (BerthixAppCatalogDiff{0, 0, 1}));
    EXPECT_EQ(names(update.apps), QStringList{QStringLiteral("Kept")});
}

TEST_F(AppCatalogStoreTest, SearchMatchesNamesIgnoringCase)
{
    BerthixAppCatalogStore store(databasePath(), QZDefaultAppSchedulers::live());
    const QString apps = QStringLiteral("Apps");
    runTask(store.apply(
        {BerthixAppRootScanResult::success(
            root(apps), {record(apps, QStringLiteral("A.app"), QStringLiteral("com.a"), QStringLiteral("Text Edit")),
                         record(apps, QStringLiteral("B.app"), QStringLiteral("com.b"), QStringLiteral("Terminal")),
                         record(apps, QStringLiteral("C.app"), QStringLiteral("com.c"), QStringLiteral("Notes"))})},
        {}));

    // Whitespace alone is trimmed to an empty query, which returns every app.
    const BerthixAppCatalogQueryResult all = runTask(store.searchApps(QStringLiteral("  \n"), {}));
    EXPECT_EQ(all.apps.size(), 3);
    EXPECT_EQ(all.totalCount, 3);
    // " te " trims to te and matches without regard to case anywhere in the name: Text Edit,
    // Terminal and Notes all contain it, and the results come back in name order.
    const BerthixAppCatalogQueryResult matches = runTask(store.searchApps(QStringLiteral(" te "), {}));
    EXPECT_EQ(names(matches.apps),
              (QStringList{QStringLiteral("Notes"), QStringLiteral("Terminal"), QStringLiteral("Text Edit")}));
    EXPECT_EQ(matches.totalCount, 3);
}

// One way to leave a file the store cannot use, with a label that tags failures in the trace.
struct UnusableFile
{
    const char *label;
    std::function<void(SQLite::Database &)> prepare;
};

TEST_F(AppCatalogStoreTest, AnUnusableFileIsMovedAsideAndRebuilt)
{
    // Each case is unusable for a different reason: a foreign table, a version above 2, a negative
    // version, or a version of 1 or 2 without the table that version implies. The bare version 1
    // therefore cannot be migrated the way the populated one in VersionOneIsMigratedInPlace is.
    const UnusableFile files[] = {
        {"foreign tables", [](SQLite::Database &db) { db.exec("CREATE TABLE other (x)"); }},
        {"newer version", [](SQLite::Database &db) { db.exec("PRAGMA user_version = 3"); }},
        {"negative version", [](SQLite::Database &db) { db.exec("PRAGMA user_version = -1"); }},
        {"current version without its table", [](SQLite::Database &db) { db.exec("PRAGMA user_version = 2"); }},
        {"version 1 without its table", [](SQLite::Database &db) { db.exec("PRAGMA user_version = 1"); }},
    };
    for (const UnusableFile &file : files) {
        SCOPED_TRACE(file.label);
        // Removing the whole state folder makes each case start with no earlier moved-aside file,
        // so exactly one is expected.
        QDir(QFileInfo(databasePath()).absolutePath()).removeRecursively();
        createFile(file.prepare);
        BerthixAppCatalogStore store(databasePath(), QZDefaultAppSchedulers::live());

        EXPECT_TRUE(runTask(store.loadCachedApps({})).isEmpty());

        EXPECT_EQ(isolatedFiles().size(), 1);
        SQLite::Database fresh(databasePath().toStdString());
        EXPECT_EQ(fresh.execAndGet("PRAGMA user_version").getInt(), 2);
    }
}

TEST_F(AppCatalogStoreTest, AFileThatIsNotADatabaseIsMovedAside)
{
    // A file of repeated 'x' bytes has no SQLite header, so the store cannot open it and must move
    // it aside and start anew.
    temp.createFile(QStringLiteral("state/app-catalog.sqlite3"), QByteArray(4096, 'x'));
    BerthixAppCatalogStore store(databasePath(), QZDefaultAppSchedulers::live());

    EXPECT_TRUE(runTask(store.loadCachedApps({})).isEmpty());
    EXPECT_EQ(isolatedFiles().size(), 1);
}

TEST_F(AppCatalogStoreTest, VersionOneIsMigratedInPlace)
{
    createFile([](SQLite::Database &db) {
        // This is the version-1 layout, without the catalog_version column that version 2 adds.
        db.exec("CREATE TABLE app_installations (scan_root TEXT NOT NULL, canonical_path TEXT NOT NULL, bundle_id TEXT "
                "NOT NULL, name TEXT NOT NULL, icon_path TEXT, last_used DOUBLE, use_count INTEGER NOT NULL, "
                "fingerprint TEXT NOT NULL, PRIMARY KEY (scan_root, canonical_path))");
        db.exec("INSERT INTO app_installations VALUES ('/r', '/r/Old.app', 'com.old', 'Old', NULL, 12.5, 3, 'f')");
        db.exec("PRAGMA user_version = 1");
    });
    BerthixAppCatalogStore store(databasePath(), QZDefaultAppSchedulers::live());

    const QList<BerthixDockApp> apps = runTask(store.loadCachedApps({}));

    ASSERT_EQ(apps.size(), 1);
    // The old row loads with every value intact, including last_used 12.5 as a date and use_count
    // 3.
    EXPECT_EQ(apps.first(),
              BerthixDockApp(QStringLiteral("com.old"), QStringLiteral("/r/Old.app"), QStringLiteral("Old"),
                             std::nullopt, BaseTime::fromSecondsSince1970(12.5), 3, std::nullopt));
    // Migration happens in place, so nothing is moved aside.
    EXPECT_TRUE(isolatedFiles().isEmpty());
    SQLite::Database database(databasePath().toStdString());
    EXPECT_EQ(database.execAndGet("PRAGMA user_version").getInt(), 2);
    // The row carried over from version 1 holds 1 in the added column.
    EXPECT_EQ(database.execAndGet("SELECT catalog_version FROM app_installations").getInt(), 1);
}

TEST_F(AppCatalogStoreTest, ACancelledCallerGetsTheCancellationError)
{
    BerthixAppCatalogStore store(databasePath(), QZDefaultAppSchedulers::live());
    std::stop_source stop;
    // The stop is requested before the call, so the store throws CancellationError before it runs
    // any work, and the file is never created.
    stop.request_stop();
    EXPECT_THROW(runTask(store.loadCachedApps({}, stop.get_token())), PlatformAsync::CancellationError);
    EXPECT_FALSE(QFile::exists(databasePath())) << "a cancelled call runs nothing";
}

TEST(AppCatalogStoreErrorTest, DiagnosticDescriptions)
{
    // The %1 in the message stays literal, so the description does not substitute into the text it
    // is given.
    EXPECT_EQ(BerthixAppCatalogStoreError::database(-5, QStringLiteral("x %1")).diagnosticDescription(),
              QStringLiteral("App catalog database error (-5): x %1"));
    EXPECT_EQ(BerthixAppCatalogStoreError::incompatibleSchema(3, 2).diagnosticDescription(),
              QStringLiteral("App catalog schema 3 is incompatible with expected schema 2"));
    EXPECT_EQ(
        BerthixAppCatalogStoreError::recoveryFailed(QStringLiteral("a"), QStringLiteral("b")).diagnosticDescription(),
        QStringLiteral("App catalog recovery failed after a; b"));
    EXPECT_EQ(BerthixAppCatalogStoreError::invalidExistingSchema().diagnosticDescription(),
              QStringLiteral("App catalog schema is invalid"));
}

} // namespace
