/*
 * Opens the catalog file, checks its integrity, and then creates or migrates the table inside a
 * write named "migration", reading the schema version from user_version. Failures are thrown as
 * store errors or left as the database library's errors. isRecoverable decides which of them a
 * fresh file can mend, and errorText renders any of them for the combined recovery message.
 */
#include "AppCatalogSchema.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <BaseDatabase/QZSQLiteDatabase.h>
#include <BerthixCatalog/AppCatalogStore.h>
#include <BerthixCatalog/AppCatalogStoreError.h>

namespace BerthixCatalog::CatalogSchema {

namespace {

constexpr int damagedDatabase = 11; // SQLITE_CORRUPT

void createSchema(SQLite::Database &connection)
{
    // The key lets the same bundle path appear once per scan folder, so one bundle can be stored
    // under several folders.
    connection.exec("CREATE TABLE app_installations (\n"
                    "    scan_root TEXT NOT NULL,\n"
                    "    canonical_path TEXT NOT NULL,\n"
                    "    bundle_id TEXT NOT NULL,\n"
                    "    name TEXT NOT NULL,\n"
                    "    icon_path TEXT,\n"
                    "    last_used DOUBLE,\n"
                    "    use_count INTEGER NOT NULL,\n"
                    "    fingerprint TEXT NOT NULL,\n"
                    "    catalog_version INTEGER NOT NULL DEFAULT 1,\n"
                    "    PRIMARY KEY (scan_root, canonical_path)\n"
                    ")");
    connection.exec("CREATE INDEX app_installations_bundle_id ON app_installations (bundle_id)");
    connection.exec("CREATE INDEX app_installations_name ON app_installations (name)");
    // Stamping the current version makes the next open take the equal-version branch instead of
    // creating the table again.
    QZSQLiteDatabase::setUserVersion(BerthixAppCatalogStore::schemaVersion, connection);
}

bool catalogTableExists(SQLite::Database &connection)
{
    return connection
               .execAndGet("SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                           "'app_installations')")
               .getInt()
           != 0;
}

void migrateSchema(std::int32_t version, SQLite::Database &connection)
{
    // Only version 1 has a migration. Any other older version is reported as incompatible, which
    // isRecoverable accepts, so that file is set aside and rebuilt.
    if (version != 1)
        throw BerthixAppCatalogStoreError::incompatibleSchema(version, BerthixAppCatalogStore::schemaVersion);
    // A version-1 file without its table can never be migrated; as a cache it is rebuilt instead of failing every
    // start.
    if (!catalogTableExists(connection))
        throw BerthixAppCatalogStoreError::invalidExistingSchema();
    // The default lets existing rows satisfy NOT NULL and gives a migrated file the same columns
    // as a newly created one.
    connection.exec("ALTER TABLE app_installations ADD COLUMN catalog_version INTEGER NOT NULL DEFAULT 1");
    QZSQLiteDatabase::setUserVersion(BerthixAppCatalogStore::schemaVersion, connection);
}

void bringSchemaUpToDate(SQLite::Database &connection)
{
    // Zero is SQLite's value for a file whose version was never set.
    const std::int32_t version = connection.execAndGet("PRAGMA user_version").getInt();
    if (version == 0) {
        const std::int64_t tables =
            connection
                .execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")
                .getInt64();
        // A version-0 file that already holds user tables is something other than a fresh catalog,
        // so it is refused rather than extended.
        if (tables != 0)
            throw BerthixAppCatalogStoreError::invalidExistingSchema();
        createSchema(connection);
    } else if (version > BerthixAppCatalogStore::schemaVersion) {
        throw BerthixAppCatalogStoreError::incompatibleSchema(version, BerthixAppCatalogStore::schemaVersion);
    } else if (version == BerthixAppCatalogStore::schemaVersion) {
        if (!catalogTableExists(connection))
            throw BerthixAppCatalogStoreError::invalidExistingSchema();
    } else {
        migrateSchema(version, connection);
    }
}

} // namespace

QString logicalName()
{
    return QStringLiteral("berthix_catalog");
}

std::unique_ptr<QZSQLiteDatabase> openValidatedDatabase(const QString &path)
{
    auto database = std::make_unique<QZSQLiteDatabase>(path, QZSQLiteDatabaseOptions::cache(), logicalName());
    // No result counts as damage too; any answer other than "ok" becomes the error message.
    const std::optional<QString> check = database->quickCheck();
    if (!check)
        throw BerthixAppCatalogStoreError::database(damagedDatabase, QStringLiteral("integrity check failed"));
    if (*check != QLatin1String("ok"))
        throw BerthixAppCatalogStoreError::database(damagedDatabase, *check);
    // Runs after the integrity check, so the schema is examined only in a file that passed it.
    database->write(QStringLiteral("migration"), bringSchemaUpToDate);
    return database;
}

bool isRecoverable(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BerthixAppCatalogStoreError &storeError) {
        const auto &errorCase = storeError.errorCase();
        // Database errors are recoverable only for damage codes; both schema errors always are,
        // and any other store error is not.
        if (const auto *database = std::get_if<BerthixAppCatalogStoreError::Database>(&errorCase))
            return QZSQLiteDatabaseError::isDamageCode(database->code);
        return std::holds_alternative<BerthixAppCatalogStoreError::IncompatibleSchema>(errorCase)
               || std::holds_alternative<BerthixAppCatalogStoreError::InvalidExistingSchema>(errorCase);
    } catch (const QZSQLiteDatabaseError &databaseError) {
        return databaseError.isDamage();
    } catch (const SQLite::Exception &sqliteError) {
        // The low byte of an extended result code is its primary code, which is what the damage
        // test takes.
        return QZSQLiteDatabaseError::isDamageCode(sqliteError.getExtendedErrorCode() & 0xff);
    } catch (...) {
        // Exceptions of unknown type are never treated as recoverable, so they propagate without a
        // retry.
        return false;
    }
}

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BerthixAppCatalogStoreError &storeError) {
        return storeError.diagnosticDescription();
    } catch (const QZSQLiteDatabaseError &databaseError) {
        return databaseError.localizedDescription();
    } catch (const std::exception &other) {
        return QString::fromLocal8Bit(other.what());
    } catch (...) {
        // Exceptions of no known type still yield text, so errorText itself never throws.
        return QStringLiteral("unknown error");
    }
}

} // namespace BerthixCatalog::CatalogSchema
