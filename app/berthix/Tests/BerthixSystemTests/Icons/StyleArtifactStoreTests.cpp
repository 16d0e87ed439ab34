/*
 * Tests a store that keeps, in a SQLite index inside a cache directory, one row per style and
 * bundle naming the rendered file that serves a given descriptor of its sources. The helpers open
 * their own SQLiteCpp connections to the index file, so tests can read rows or damage the table
 * while the store holds its own connection. Opening is checked for the schema and version of a new
 * index, for unusable files set aside together with their -wal and -shm companions, for a
 * directory that cannot hold a file, and for a full disk. Lookups are checked case by case for
 * which changes to the descriptor or the file still hit. Recording is checked for refused files,
 * for replacing a row by its key, and for threads working at once.
 */
#include <BerthixSystem/Icons/BerthixIconStyleArtifactStore.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <BaseDatabase/QZSQLiteDatabaseError.h>
#include <TestSupport/SmallFileSystem.h>
#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using Descriptor = BerthixIconStyleArtifactDescriptor;
using Store = BerthixIconStyleArtifactStore;

// The file sits under style_cache, which is cacheDirectory(), so the store accepts it when it is
// recorded.
const QString artifactRelativePath = QStringLiteral("style_cache/renderer-v4/palette_matcha/com-example-App.png");
// Lookups check the recorded size, so 300 is the number that the truncate, grow and 300.5 cases
// are measured against.
const QByteArray artifactBytes(300, 'p');

// Every record and lookup uses these values, and only the bundle ID varies, so that rows with
// different keys can sit side by side.
Descriptor descriptor(const QString &bundleID = QStringLiteral("com.example.App"))
{
    return Descriptor{QStringLiteral("renderer-v4"),
                      BerthixIconStyleID::matcha,
                      bundleID,
                      QStringLiteral("/Applications/Example.app"),
                      QStringLiteral("/icons/example.png"),
                      QString(64, u'a'),
                      QString(64, u'c')};
}

// Holds the columns the tests check. app_path and the quick fingerprint are not read here.
struct IndexRow
{
    QString styleID;
    QString bundleID;
    QString rendererVersion;
    QString iconPath;
    // Optional because the schema test shows this column as the only nullable one.
    std::optional<QString> contentFingerprint;
    QString artifactPath;
    std::int64_t artifactSize = 0;
    double updatedAt = 0;
};

// Opens a second connection of its own, so it sees what the store has committed, not what the
// store holds in memory.
std::vector<IndexRow> indexRows(const QString &databasePath)
{
    SQLite::Database connection(databasePath.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Statement statement(connection,
                                "SELECT style_id, bundle_id, renderer_version, icon_path, source_content_fingerprint, "
                                "artifact_path, artifact_size, updated_at FROM icon_style_artifacts");
    std::vector<IndexRow> rows;
    while (statement.executeStep()) {
        const auto text = [&statement](int index) { return QString::fromStdString(statement.getColumn(index)); };
        IndexRow row{text(0),
                     text(1),
                     text(2),
                     text(3),
                     std::nullopt,
                     text(5),
                     statement.getColumn(6).getInt64(),
                     statement.getColumn(7).getDouble()};
        // A NULL column stays nullopt, so a row recorded without a content fingerprint can be told
        // apart from one whose fingerprint is text.
        if (!statement.getColumn(4).isNull())
            row.contentFingerprint = text(4);
        rows.push_back(row);
    }
    return rows;
}

// OPEN_CREATE lets the same helper tamper with an existing index or build a foreign database at a
// path where none exists yet.
void executeSql(const QString &databasePath, const std::vector<const char *> &statements)
{
    SQLite::Database connection(databasePath.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const char *sql : statements)
        connection.exec(sql);
}

// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StyleArtifactStoreTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    QString cacheDirectory() const { return temp.filePath(QStringLiteral("style_cache")); }
    // The index always lives directly inside the cache directory, under the store's fixed file
    // name.
    QString databasePath() const { return cacheDirectory() + u'/' + Store::databaseFileName(); }
    QString writeArtifact() const { return temp.createFile(artifactRelativePath, artifactBytes); }
};

// --- Opening ---

TEST_F(StyleArtifactStoreTest, NewCacheDirectoryGetsAnEmptyIndexOfVersionOne)
{
    // The "renderer-v4/.." tail must be cleaned away: cacheDirectory() is expected to come back as
    // plain temp/style_cache.
    const Store store(temp.filePath(QStringLiteral("style_cache/renderer-v4/..")));

    EXPECT_EQ(store.cacheDirectory(), cacheDirectory());
    EXPECT_EQ(Store::databaseFileName(), QStringLiteral("artifacts.sqlite3"));
    SQLite::Database connection(databasePath().toStdString(), SQLite::OPEN_READWRITE);
    // user_version carries the schema version. The unusable-index cases write 2 to stand for a
    // newer schema.
    EXPECT_EQ(connection.execAndGet("PRAGMA user_version").getInt(), 1);
    // name, type, not null, position in the primary key
    SQLite::Statement columns(connection, "PRAGMA table_info(icon_style_artifacts)");
    std::vector<std::string> found;
    while (columns.executeStep()) {
        // The pk column gives each column's 1-based place in the primary key, so "1 1" and "1 2"
        // mean the key is (style_id, bundle_id) and every 0 is outside it.
        found.push_back(columns.getColumn("name").getString() + ' ' + columns.getColumn("type").getString() + ' '
                        + columns.getColumn("notnull").getString() + ' ' + columns.getColumn("pk").getString());
    }
    const std::vector<std::string> expected = {
        "style_id TEXT 1 1",
        "bundle_id TEXT 1 2",
        "renderer_version TEXT 1 0",
        "app_path TEXT 1 0",
        "icon_path TEXT 1 0",
        "source_quick_fingerprint TEXT 1 0",
        "source_content_fingerprint TEXT 0 0",
        "artifact_path TEXT 1 0",
        "artifact_size INTEGER 1 0",
        "updated_at DOUBLE 1 0",
    };
    EXPECT_EQ(found, expected);
    // The index holds exactly one table and nothing else.
    EXPECT_EQ(connection.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").getInt(), 1);
}

TEST_F(StyleArtifactStoreTest, ReopenedIndexKeepsItsRecordsAndSetsNothingAside)
{
    const QString artifact = writeArtifact();
    // The temporary store is destroyed at the end of this statement, so the reopened store reads
    // what reached the file.
    Store(cacheDirectory()).record(artifact, descriptor());

    const Store reopened(cacheDirectory());

    EXPECT_EQ(reopened.cachedArtifactURL(descriptor(), artifact), artifact);
    const QStringList entries = QDir(cacheDirectory()).entryList(QDir::Files);
    // A healthy index must not be renamed aside. Any name containing "damaged" fails the test and
    // is printed.
    EXPECT_TRUE(entries.filter(QStringLiteral("damaged")).isEmpty()) << entries.join(u' ').toStdString();
}

// A connection of someone else that keeps the file open, so that SQLite cannot fold its log back into the file.
using HeldConnection = std::shared_ptr<SQLite::Database>;

// Describes one kind of bad index for the parameterised test. A returned connection is held for
// the whole test.
struct UnusableIndexCase
{
    const char *name;
    // Puts the unusable file (and any companions) at the index's path.
    std::function<HeldConnection(const QString &databasePath)> build;
    // The file still has a live write-ahead log that must travel with it.
    bool liveLog = false;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const UnusableIndexCase &testCase, std::ostream *os)
{
    *os << testCase.name;
}

// Creates the parent directories first. An ASSERT here only ends this helper, not the calling
// test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Always returns null: executeSql's connection has closed by the time this returns, so no
// write-ahead log stays live.
HeldConnection databaseWith(const QString &path, const std::vector<const char *> &statements)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    executeSql(path, statements);
    return nullptr;
}

// Written as a stray -wal file. The test later checks that these bytes are not left beside the
// fresh index.
const QByteArray staleLog("stale log");

const UnusableIndexCase unusableIndexCases[] = {
    {"NotADatabaseWithStrayCompanions",
     [](const QString &path) {
         // 8192 bytes of 'x' carry no SQLite header, and the stale -wal and -shm beside them must
         // be moved away with the file.
         writeBytes(path, QByteArray(8192, 'x'));
         writeBytes(path + QStringLiteral("-wal"), staleLog);
         writeBytes(path + QStringLiteral("-shm"), QByteArray("stale shared memory"));
         return HeldConnection();
     }},
    {"NewerVersion",
     [](const QString &path) {
         // Version 2 is newer than the version 1 the store creates, so the store must not use the
         // file.
         return databaseWith(path, {"CREATE TABLE icon_style_artifacts (style_id TEXT)", "PRAGMA user_version = 2"});
     }},
    {"NewerVersionInUseWithItsLog",
     [](const QString &path) {
         QDir().mkpath(QFileInfo(path).absolutePath());
         auto connection =
             std::make_shared<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
         // In WAL mode, with automatic checkpoints off, the insert and the version change stay
         // only in the -wal file. Returning the open connection keeps them from being folded into
         // the main file when it closes.
         connection->exec("PRAGMA journal_mode = WAL");
         connection->exec("PRAGMA wal_autocheckpoint = 0");
         connection->exec("CREATE TABLE icon_style_artifacts (style_id TEXT)");
         connection->exec("INSERT INTO icon_style_artifacts VALUES ('only in the log')");
         connection->exec("PRAGMA user_version = 2");
         return connection;
     },
     true},
    {"ForeignTablesWithoutVersion", [](const QString &path) { return databaseWith(path, {"CREATE TABLE notes (x)"}); }},
    {"VersionOneWithoutTheTable",
     [](const QString &path) {
         // Claims version 1 but lacks the artifacts table, so the version alone cannot vouch for
         // the file.
         return databaseWith(path, {"CREATE TABLE notes (body TEXT)", "PRAGMA user_version = 1"});
     }},
    {"DamagedPages",
     [](const QString &path) {
         {
             // A real store records 20 rows, so the file spans at least two pages. Its scope
             // closes it before the bytes are overwritten.
             Store store(QFileInfo(path).absolutePath());
             for (int index = 0; index < 20; ++index) {
                 const QString artifact = QFileInfo(path).absolutePath() + QStringLiteral("/a%1.png").arg(index);
                 writeBytes(artifact, artifactBytes);
                 store.record(artifact, descriptor(QStringLiteral("com.example.App%1").arg(index)));
             }
         }
         // The table's root page follows the schema page.
         QFile file(path);
         EXPECT_TRUE(file.open(QIODevice::ReadWrite));
         EXPECT_GE(file.size(), 8192);
         // Overwrites bytes 4096 to 8191, the second page when pages are 4096 bytes, with 0xff.
         file.seek(4096);
         file.write(QByteArray(4096, '\xff'));
         return HeldConnection();
     }},
};

class StyleArtifactUnusableIndexTest
    : public StyleArtifactStoreTest
    , public ::testing::WithParamInterface<UnusableIndexCase>
{
};

TEST_P(StyleArtifactUnusableIndexTest, IsSetAsideWithItsCompanionsAndReplacedByAnEmptyIndex)
{
    // Each case builds its bad file before the store opens. held keeps a live connection open
    // until the test ends.
    const HeldConnection held = GetParam().build(databasePath());
    // Taken before the store opens, so the set-aside file can be compared by size.
    const QByteArray originalBytes = contents(databasePath());

    Store store(cacheDirectory());

    const QStringList isolated =
        QDir(cacheDirectory()).entryList({Store::databaseFileName() + QStringLiteral(".damaged-*")}, QDir::Files);
    const QStringList databases = isolated.filter(QRegularExpression(QStringLiteral("-\\d+$")));
    ASSERT_EQ(databases.size(), 1) << isolated.join(u' ').toStdString();
    const QString movedTo = cacheDirectory() + u'/' + databases.first();
    // Opening a database file may switch its journal mode in the header, but never changes its size.
    EXPECT_EQ(contents(movedTo).size(), originalBytes.size());
    // Left beside the fresh index, an old log would be replayed into it.
    EXPECT_NE(contents(databasePath() + QStringLiteral("-wal")), staleLog);
    // With a live log, the moved -wal must come along. Opening the moved file then replays the row
    // that exists only in that log.
    if (GetParam().liveLog) {
        EXPECT_FALSE(contents(movedTo + QStringLiteral("-wal")).isEmpty());
        SQLite::Database setAside(movedTo.toStdString(), SQLite::OPEN_READWRITE);
        EXPECT_EQ(setAside.execAndGet("SELECT style_id FROM icon_style_artifacts").getString(), "only in the log");
    }

    // The fresh index misses everything until files are recorded again.
    const QString artifact = writeArtifact();
    // The fresh index starts empty, so even a valid file misses until it is recorded.
    EXPECT_EQ(store.cachedArtifactURL(descriptor(), artifact), std::nullopt);
    store.record(artifact, descriptor());
    EXPECT_EQ(store.cachedArtifactURL(descriptor(), artifact), artifact);
}

// Names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(IndexFiles, StyleArtifactUnusableIndexTest, ::testing::ValuesIn(unusableIndexCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StyleArtifactStoreTest, DirectoryThatCannotHoldAnIndexReportsTheDatabaseError)
{
    // A regular file where the cache directory's parent should be: neither the open nor the rebuild can succeed.
    temp.createFile(QStringLiteral("blocked"), "not a folder");

    try {
        // "blocked" is a regular file, so no directory can be made beneath it, and the constructor
        // must throw.
        Store store(temp.filePath(QStringLiteral("blocked/style_cache")));
        FAIL() << "the store opened without a usable directory";
    } catch (const QZSQLiteDatabaseError &error) {
        // The error names the database by its logical name, not by its path.
        EXPECT_EQ(error.logicalName(), QStringLiteral("berthix_icon_style_cache"));
    }
}

// The disk fills up, and the index cannot be opened: it is whole all the same, and is used again once there is room.
TEST(StyleArtifactStoreOnAFullDisk, KeepsItsIndexWhenOpeningFailsForLackOfSpace)
{
    // A 4 MiB file system. Mounting it can fail without privileges, and the test is then skipped.
    const BerthixTesting::SmallFileSystem disk(4 * 1024 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small file system needs privileges";
    const QString cache = disk.filePath(QStringLiteral("style_cache"));
    QStringList artifacts;
    {
        // Writes 50 rows and closes the store before the disk is filled.
        Store store(cache);
        for (int index = 0; index < 50; ++index) {
            artifacts.append(cache + QStringLiteral("/a%1.png").arg(index));
            writeBytes(artifacts.last(), artifactBytes);
            store.record(artifacts.last(), descriptor(QStringLiteral("com.example.App%1").arg(index)));
        }
    }
    // Snapshot of the index bytes, compared after the failed open to show that nothing changed.
    const QByteArray index = contents(cache + u'/' + Store::databaseFileName());
    disk.fill();

    bool refused = false;
    try {
        Store store(cache);
    } catch (const QZSQLiteDatabaseError &error) {
        refused = true;
        // Running out of space is not damage, so the store must refuse to open rather than set the
        // index aside.
        EXPECT_FALSE(error.isDamage()) << error.what();
    }
    EXPECT_TRUE(refused) << "the index opened on a full disk";
    EXPECT_EQ(QDir(cache).entryList({Store::databaseFileName() + QStringLiteral(".damaged-*")}, QDir::Files),
              QStringList());
    EXPECT_EQ(contents(cache + u'/' + Store::databaseFileName()), index);

    // Freeing space by removing the filler lets the same index open with all 50 rows.
    ASSERT_TRUE(QFile::remove(disk.filePath(QStringLiteral("filler"))));
    const Store store(cache);
    for (int index = 0; index < 50; ++index)
        EXPECT_EQ(store.cachedArtifactURL(descriptor(QStringLiteral("com.example.App%1").arg(index)), artifacts[index]),
                  artifacts[index]);
}

// --- Lookup ---

struct LookupScene
{
    // The store's own cache directory, as some cases build their paths from it.
    QString cacheDirectory;
    QString artifactPath;
    // What the lookup passes; they start as the full descriptor and the recorded file.
    Descriptor descriptor;
    QString expectedPath;
};

// change edits the scene before the lookup. hits says whether the recorded artifact comes back.
// recordedWithContentFingerprint=false records with that fingerprint reset.
struct LookupCase
{
    const char *name;
    std::function<void(LookupScene &)> change;
    bool hits;
    bool recordedWithContentFingerprint = true;
};

void PrintTo(const LookupCase &testCase, std::ostream *os)
{
    *os << testCase.name;
}

// Truncates or extends the file in place, keeping its path.
void resize(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.resize(size));
}

// Each case has a reason. The icon path compares case-sensitively, and a content fingerprint only
// has to match when the lookup passes one. So a record without a fingerprint misses against a
// lookup that has one, and neither having one hits. Only the path and the size of the file are
// checked, never its bytes: the same-size replacement hits.
const LookupCase lookupCases[] = {
    {"SameSources", [](LookupScene &) {}, true},
    {"ExpectedPathWithDotComponents",
     [](LookupScene &scene) {
         // "." and "x/.." collapse back to the recorded path, so this case hits.
         scene.expectedPath =
             scene.cacheDirectory + QStringLiteral("/./renderer-v4/x/../palette_matcha/com-example-App.png");
     },
     true},
    {"OtherRendererVersion",
     [](LookupScene &scene) { scene.descriptor.rendererVersion = QStringLiteral("renderer-v5"); }, false},
    {"OtherAppPath", [](LookupScene &scene) { scene.descriptor.appPath = QStringLiteral("/Applications/Other.app"); },
     false},
    {"IconPathDiffersOnlyInCase",
     [](LookupScene &scene) { scene.descriptor.iconPath = QStringLiteral("/icons/Example.png"); }, false},
    {"IconPathRemoved", [](LookupScene &scene) { scene.descriptor.iconPath.clear(); }, false},
    {"OtherQuickFingerprint", [](LookupScene &scene) { scene.descriptor.sourceQuickFingerprint = QString(64, u'b'); },
     false},
    {"OtherContentFingerprint",
     [](LookupScene &scene) { scene.descriptor.sourceContentFingerprint = QString(64, u'd'); }, false},
    {"LookupWithoutContentFingerprint", [](LookupScene &scene) { scene.descriptor.sourceContentFingerprint.reset(); },
     true},
    {"RecordWithoutContentFingerprint", [](LookupScene &) {}, false, false},
    {"NeitherHasContentFingerprint", [](LookupScene &scene) { scene.descriptor.sourceContentFingerprint.reset(); },
     true, false},
    {"OtherStyle", [](LookupScene &scene) { scene.descriptor.style = BerthixIconStyleID::sakura; }, false},
    {"OtherBundle", [](LookupScene &scene) { scene.descriptor.bundleID = QStringLiteral("com.example.Other"); }, false},
    {"OtherExistingFileInTheCache",
     [](LookupScene &scene) {
         scene.expectedPath = scene.cacheDirectory + QStringLiteral("/renderer-v4/palette_matcha/other.png");
         // A real copy of the right size at another path: the miss comes from the path alone.
         QFile::copy(scene.artifactPath, scene.expectedPath);
     },
     false},
    {"SiblingDirectoryWithTheCacheNameAsPrefix",
     [](LookupScene &scene) {
         // "style_cache_old" begins with "style_cache", so a plain string-prefix test would
         // wrongly count it as inside the cache.
         scene.expectedPath = scene.cacheDirectory + QStringLiteral("_old/com-example-App.png");
         QDir().mkpath(scene.cacheDirectory + QStringLiteral("_old"));
         QFile::copy(scene.artifactPath, scene.expectedPath);
     },
     false},
    {"FileTruncatedToNothing", [](LookupScene &scene) { resize(scene.artifactPath, 0); }, false},
    {"FileGrew", [](LookupScene &scene) { resize(scene.artifactPath, artifactBytes.size() + 1); }, false},
    {"FileDeleted", [](LookupScene &scene) { QFile::remove(scene.artifactPath); }, false},
    {"FileReplacedBySameSize",
     [](LookupScene &scene) {
         QFile::remove(scene.artifactPath);
         // Same 300 bytes with other content: the lookup still hits.
         writeBytes(scene.artifactPath, QByteArray(artifactBytes.size(), 'q'));
     },
     true},
};

class StyleArtifactLookupTest
    : public StyleArtifactStoreTest
    , public ::testing::WithParamInterface<LookupCase>
{
};

TEST_P(StyleArtifactLookupTest, ReusesTheRecordedFileOnlyWhileItsSourcesAndSizeHold)
{
    Store store(cacheDirectory());
    const QString artifact = writeArtifact();
    Descriptor recorded = descriptor();
    if (!GetParam().recordedWithContentFingerprint)
        recorded.sourceContentFingerprint.reset();
    store.record(artifact, recorded);
    // The scene starts as the recorded descriptor and file, so "SameSources" needs no change to
    // hit.
    LookupScene scene{store.cacheDirectory(), artifact, descriptor(), artifact};

    GetParam().change(scene);

    const std::optional<QString> found = store.cachedArtifactURL(scene.descriptor, scene.expectedPath);
    // A hit returns the recorded artifact path, not the path passed in. In the dot-components case
    // these differ.
    EXPECT_EQ(found, GetParam().hits ? std::optional<QString>(artifact) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Sources, StyleArtifactLookupTest, ::testing::ValuesIn(lookupCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StyleArtifactStoreTest, RowOfUnexpectedTypesIsAMiss)
{
    // Read as an integer, 300.5 would pass for the file's 300 bytes.
    Store store(cacheDirectory());
    const QString artifact = writeArtifact();
    store.record(artifact, descriptor());
    // Stored as REAL, 300.5 must fail the size check instead of being cut to an integer.
    executeSql(databasePath(), {"UPDATE icon_style_artifacts SET artifact_size = 300.5"});

    EXPECT_EQ(store.cachedArtifactURL(descriptor(), artifact), std::nullopt);
}

TEST_F(StyleArtifactStoreTest, IndexBrokenWhileOpenMissesLookupsAndReportsFailedRecords)
{
    Store store(cacheDirectory());
    const QString artifact = writeArtifact();
    store.record(artifact, descriptor());
    // The table is dropped behind the store's open connection. Lookups must then miss quietly,
    // while record must throw.
    executeSql(databasePath(), {"DROP TABLE icon_style_artifacts"});

    EXPECT_EQ(store.cachedArtifactURL(descriptor(), artifact), std::nullopt);
    EXPECT_THROW(store.record(artifact, descriptor()), QZSQLiteDatabaseError);
}

// --- Recording ---

TEST_F(StyleArtifactStoreTest, FilesItCannotVouchForAreNotRecorded)
{
    Store store(cacheDirectory());
    // Outside the cache, a prefix-named sibling, a path with no file, and a zero-byte file: none
    // is recorded.
    const struct
    {
        const char *name;
        QString path;
    } cases[] = {
        {"outside the cache", temp.createFile(QStringLiteral("elsewhere/App.png"), artifactBytes)},
        {"sibling with the cache name as prefix",
         temp.createFile(QStringLiteral("style_cache_old/App.png"), artifactBytes)},
        {"missing", cacheDirectory() + QStringLiteral("/renderer-v4/missing.png")},
        {"empty", temp.createFile(QStringLiteral("style_cache/renderer-v4/empty.png"))},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // record returns without throwing but adds no row.
        store.record(testCase.path, descriptor());
        EXPECT_TRUE(indexRows(databasePath()).empty());
    }
}

TEST_F(StyleArtifactStoreTest, RecordingAgainReplacesTheRowOfThatStyleAndApplication)
{
    Store store(cacheDirectory());
    const QString first = writeArtifact();
    // A 42-byte file under renderer-v5, so the replacing row can be told apart by its version,
    // path and size.
    const QString second = temp.createFile(QStringLiteral("style_cache/renderer-v5/matcha.png"), QByteArray(42, 's'));
    Descriptor renewed = descriptor();
    renewed.rendererVersion = QStringLiteral("renderer-v5");
    renewed.iconPath.clear();
    renewed.sourceContentFingerprint.reset();

    store.record(first, descriptor());
    // Recorded through a path with dot components. The row stores the cleaned path, which equals
    // second.
    store.record(cacheDirectory() + QStringLiteral("/./renderer-v4/../renderer-v5/matcha.png"), renewed);

    const std::vector<IndexRow> rows = indexRows(databasePath());
    // Same style and bundle means the same primary key, so the second record replaces the first.
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].styleID, QStringLiteral("palette_matcha"));
    EXPECT_EQ(rows[0].bundleID, QStringLiteral("com.example.App"));
    EXPECT_EQ(rows[0].rendererVersion, QStringLiteral("renderer-v5"));
    EXPECT_EQ(rows[0].iconPath, QString());
    EXPECT_EQ(rows[0].contentFingerprint, std::nullopt);
    EXPECT_EQ(rows[0].artifactPath, second);
    EXPECT_EQ(rows[0].artifactSize, 42);
    // updated_at holds seconds since 1970, so any current time exceeds 1.6e9.
    EXPECT_GT(rows[0].updatedAt, 1.6e9);
    // The first file no longer has a row, even though it still exists.
    EXPECT_EQ(store.cachedArtifactURL(descriptor(), first), std::nullopt);
    EXPECT_EQ(store.cachedArtifactURL(renewed, second), second);
}

TEST_F(StyleArtifactStoreTest, ThreadsRecordAndLookUpAtTheSameTime)
{
    Store store(cacheDirectory());
    // 4 threads × 15 records gives the 60 rows expected at the end.
    constexpr int threadCount = 4;
    constexpr int recordsPerThread = 15;
    std::vector<std::thread> threads;
    std::vector<int> hits(threadCount, 0);
    for (int thread = 0; thread < threadCount; ++thread) {
        // Each thread writes only its own slot in hits, so the counts need no lock.
        threads.emplace_back([&, thread] {
            for (int index = 0; index < recordsPerThread; ++index) {
                // Bundle IDs are unique per thread and index, so no record replaces another's row.
                const QString bundleID = QStringLiteral("com.example.T%1.App%2").arg(thread).arg(index);
                const QString artifact = temp.createFile(QStringLiteral("style_cache/") + bundleID, artifactBytes);
                store.record(artifact, descriptor(bundleID));
                hits[thread] += store.cachedArtifactURL(descriptor(bundleID), artifact) == artifact;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    EXPECT_EQ(hits, std::vector<int>(threadCount, recordsPerThread));
    EXPECT_EQ(indexRows(databasePath()).size(), std::size_t(threadCount * recordsPerThread));
}

} // namespace
