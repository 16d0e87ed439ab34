/*
 * Keeps an SQLite index of rendered style icons in the cache directory, one row per style and
 * bundle, with the sources each was made from. The constructor opens or creates the database,
 * setting a damaged or foreign file aside and starting anew. cachedArtifactURL fetches the row,
 * compares every recorded source with the caller's descriptor and checks the file on disk against
 * the recorded path and size, returning the path only when all agree. record upserts the row after
 * a render. Both sides standardise paths and ignore any outside the cache directory.
 */
#include "BerthixIconStyleArtifactStore.h"

#include <QFileInfo>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <BaseDatabase/QZSQLiteDatabase.h>
#include <BaseDatabase/QZSQLiteDatabaseFile.h>
#include <BaseDatabase/QZSQLiteValues.h>
#include <BaseTime/QZDate.h>
#include <BerthixSystem/Icons/StandardizedPath.h>

#include <cstdint>

namespace {

// Passed both to the database and to the isolation step, so both refer to the same index.
const QString logicalName = QStringLiteral("berthix_icon_style_cache");
// Stored as SQLite's user version; openDatabase accepts a file only at this value, or at 0 when it
// is empty.
constexpr std::int32_t schemaVersion = 1;

// The columns of one row that a lookup compares; style and bundle are the row's key and are not
// copied.
struct RecordedArtifact
{
    QString rendererVersion;
    QString appPath;
    QString iconPath;
    QString sourceQuickFingerprint;
    std::optional<QString> sourceContentFingerprint;
    QString artifactPath;
    std::int64_t artifactSize = 0;
};

// A row edited by someone else may hold values of other types; SQLite would convert them silently, so a value of
// the wrong type makes the row unreadable (and the lookup a miss) instead.
const SQLite::Column &typed(const SQLite::Column &column, int sqliteType)
{
    // Compares SQLite's storage class of the stored value: a BLOB in app_path, for example, throws
    // here, and the catch in cachedArtifactURL turns that into a miss.
    if (column.getType() != sqliteType)
        throw SQLite::Exception(std::string("unexpected type in column ") + column.getName());
    return column;
}

QString textColumn(const SQLite::Column &column)
{
    return BaseDatabase::text(typed(column, SQLite::TEXT));
}

std::optional<RecordedArtifact> fetchRecord(SQLite::Database &connection, const QString &styleID,
                                            const QString &bundleID)
{
    SQLite::Statement statement(connection, "SELECT renderer_version, app_path, icon_path, source_quick_fingerprint, "
                                            "source_content_fingerprint, artifact_path, artifact_size "
                                            "FROM icon_style_artifacts WHERE style_id = ? AND bundle_id = ? LIMIT 1");
    BaseDatabase::bindValue(statement, 1, styleID);
    BaseDatabase::bindValue(statement, 2, bundleID);
    // No row means nothing was recorded for this style and bundle.
    if (!statement.executeStep())
        return std::nullopt;
    RecordedArtifact row;
    row.rendererVersion = textColumn(statement.getColumn(0));
    row.appPath = textColumn(statement.getColumn(1));
    row.iconPath = textColumn(statement.getColumn(2));
    row.sourceQuickFingerprint = textColumn(statement.getColumn(3));
    // The content fingerprint is the only nullable column: NULL reads as absent, and any other
    // value must be text.
    if (!statement.getColumn(4).isNull())
        row.sourceContentFingerprint = textColumn(statement.getColumn(4));
    row.artifactPath = textColumn(statement.getColumn(5));
    row.artifactSize = typed(statement.getColumn(6), SQLite::INTEGER).getInt64();
    return row;
}

bool isCurrent(const RecordedArtifact &row, const BerthixIconStyleArtifactDescriptor &descriptor,
               const QString &expectedPath)
{
    // Each of these sources must match character for character.
    if (row.rendererVersion != descriptor.rendererVersion || row.appPath != descriptor.appPath
        || row.iconPath != descriptor.iconPath || row.sourceQuickFingerprint != descriptor.sourceQuickFingerprint)
        return false;
    // A caller that does not know the source picture cannot tell it changed; it trusts the other sources.
    if (descriptor.sourceContentFingerprint && row.sourceContentFingerprint != descriptor.sourceContentFingerprint)
        return false;
    // The recorded path is standardised before comparing, so two spellings of the same path agree.
    if (BerthixSystem::standardizedPath(row.artifactPath) != expectedPath)
        return false;
    // The size is the cheap sign that the file was replaced or cut short since it was recorded.
    const QFileInfo file(expectedPath);
    // A row recorded at 2,048 bytes misses when the file is gone or now holds 1,024; a recorded
    // size of 0 never counts.
    return file.exists() && file.size() == row.artifactSize && row.artifactSize >= 1;
}

void createSchema(SQLite::Database &connection)
{
    // The primary key on style and bundle is the conflict target of the upsert in record.
    // updated_at holds seconds since 1970 and is never read by the lookup.
    connection.exec("CREATE TABLE icon_style_artifacts ("
                    "style_id TEXT NOT NULL, "
                    "bundle_id TEXT NOT NULL, "
                    "renderer_version TEXT NOT NULL, "
                    "app_path TEXT NOT NULL, "
                    "icon_path TEXT NOT NULL, "
                    "source_quick_fingerprint TEXT NOT NULL, "
                    "source_content_fingerprint TEXT, "
                    "artifact_path TEXT NOT NULL, "
                    "artifact_size INTEGER NOT NULL, "
                    "updated_at DOUBLE NOT NULL, "
                    "PRIMARY KEY (style_id, bundle_id))");
    // Setting the user version right after creating the table makes the next open take the
    // schemaVersion branch instead of the empty-file one.
    QZSQLiteDatabase::setUserVersion(schemaVersion, connection);
}

} // namespace

QString BerthixIconStyleArtifactStore::databaseFileName()
{
    return QStringLiteral("artifacts.sqlite3");
}

BerthixIconStyleArtifactStore::BerthixIconStyleArtifactStore(const QString &cacheDirectory)
    : m_cacheDirectory(BerthixSystem::standardizedPath(cacheDirectory))
{
    const QString path = m_cacheDirectory + u'/' + databaseFileName();
    // A damaged or foreign index is set aside and rebuilt. Any other failure (a full disk, an I/O error, a busy
    // file) says nothing about the file, which stays where it is for the next open.
    try {
        m_database = openDatabase(path);
        // A successful open returns here and never reaches the isolation below.
        return;
    } catch (const BerthixIconStyleArtifactStoreError &) {
    } catch (const QZSQLiteDatabaseError &error) {
        // Only errors the database reports as damage fall through to isolation; every other
        // database error reaches the caller untouched.
        if (!error.isDamage())
            throw;
    }
    // After the file is set aside the open is tried once more; a failure this time reaches the
    // caller.
    QZSQLiteDatabaseFile::isolate(path, logicalName);
    m_database = openDatabase(path);
}

BerthixIconStyleArtifactStore::~BerthixIconStyleArtifactStore() = default;

std::unique_ptr<QZSQLiteDatabase> BerthixIconStyleArtifactStore::openDatabase(const QString &path)
{
    auto database = std::make_unique<QZSQLiteDatabase>(path, QZSQLiteDatabaseOptions::cache(), logicalName);
    const std::int32_t version = database->userVersion();
    const std::int64_t tables = database->userTableCount();
    // Even at the right version the index is accepted only when its table exists and the quick
    // check reports "ok"; otherwise it is treated as incompatible and isolated by the constructor.
    if (version == schemaVersion) {
        if (!database->tableExists(QStringLiteral("icon_style_artifacts"))
            || database->quickCheck() != QStringLiteral("ok"))
            throw BerthixIconStyleArtifactStoreError::incompatibleSchema();
        return database;
    }
    // Only a file that holds nothing may become an index: anything else belongs to someone else or to another
    // version, and is never migrated.
    if (version != 0 || tables != 0)
        throw BerthixIconStyleArtifactStoreError::incompatibleSchema();
    // The table and user version are created through the database's write call, labelled
    // "migration".
    database->write(QStringLiteral("migration"), createSchema);
    return database;
}

std::optional<QString> BerthixIconStyleArtifactStore::cachedArtifactURL(
    const BerthixIconStyleArtifactDescriptor &descriptor, const QString &expectedURL) const
{
    const QString expectedPath = BerthixSystem::standardizedPath(expectedURL);
    // A path outside the cache directory is refused before the database is touched.
    if (!BerthixSystem::isPathInside(expectedPath, m_cacheDirectory))
        return std::nullopt;
    std::optional<RecordedArtifact> row;
    try {
        // The closure runs with the connection; typed() and SQLite exceptions thrown inside it are
        // caught just below.
        row = m_database->read(QStringLiteral("artifact_lookup"), [&descriptor](SQLite::Database &connection) {
            return fetchRecord(connection, toRaw(descriptor.style), descriptor.bundleID);
        });
    } catch (const std::exception &) {
        // A miss only costs a render.
        return std::nullopt;
    }
    if (!row || !isCurrent(*row, descriptor, expectedPath))
        return std::nullopt;
    // Returns the standardised expected path, not the spelling stored in the row.
    return expectedPath;
}

void BerthixIconStyleArtifactStore::record(const QString &artifactURL,
                                           const BerthixIconStyleArtifactDescriptor &descriptor)
{
    const QString artifactPath = BerthixSystem::standardizedPath(artifactURL);
    // Paths outside the cache directory and empty or missing files are silently not recorded, the
    // same rule the lookup uses for a size of at least 1.
    if (!BerthixSystem::isPathInside(artifactPath, m_cacheDirectory))
        return;
    const QFileInfo file(artifactPath);
    if (!file.exists() || file.size() < 1)
        return;
    const std::int64_t size = file.size();
    const double now = BaseTime::toSecondsSince1970(BaseTime::now());
    // Unlike the lookup, errors from this write are not caught here and reach the caller.
    m_database->write(QStringLiteral("artifact_record"), [&](SQLite::Database &connection) {
        SQLite::Statement statement(
            connection,
            "INSERT INTO icon_style_artifacts (style_id, bundle_id, renderer_version, app_path, icon_path, "
            "source_quick_fingerprint, source_content_fingerprint, artifact_path, artifact_size, updated_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT (style_id, bundle_id) DO UPDATE SET "
            "renderer_version = excluded.renderer_version, app_path = excluded.app_path, "
            "icon_path = excluded.icon_path, source_quick_fingerprint = excluded.source_quick_fingerprint, "
            "source_content_fingerprint = excluded.source_content_fingerprint, "
            "artifact_path = excluded.artifact_path, artifact_size = excluded.artifact_size, "
            "updated_at = excluded.updated_at");
        BaseDatabase::bindValue(statement, 1, toRaw(descriptor.style));
        BaseDatabase::bindValue(statement, 2, descriptor.bundleID);
        BaseDatabase::bindValue(statement, 3, descriptor.rendererVersion);
        BaseDatabase::bindValue(statement, 4, descriptor.appPath);
        BaseDatabase::bindValue(statement, 5, descriptor.iconPath);
        BaseDatabase::bindValue(statement, 6, descriptor.sourceQuickFingerprint);
        if (descriptor.sourceContentFingerprint)
            BaseDatabase::bindValue(statement, 7, *descriptor.sourceContentFingerprint);
        else
            statement.bind(7);
        BaseDatabase::bindValue(statement, 8, artifactPath);
        // The size taken before the write is what later lookups compare the file's size with.
        statement.bind(9, size);
        statement.bind(10, now);
        statement.exec();
    });
}
