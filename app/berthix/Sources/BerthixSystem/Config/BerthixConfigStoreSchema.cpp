// The state database's file format: validation of an existing file, the current schema and the forward migrations.
#include "BerthixConfigStore.h"

#include <QStringList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <BaseDatabase/QZSQLiteValues.h>

#include <array>
#include <optional>

namespace {

// Every table listed here must exist after the schema step or openValidatedDatabase throws
// invalidDatabaseSchema. A file migrated from version 3 gains no tables on the way, so a table
// that only createSchema makes would reject such files if it were listed here.
const std::array<QString, 6> requiredTables = {
    QStringLiteral("app_settings"), QStringLiteral("profiles"),   QStringLiteral("profile_dock_items"),
    QStringLiteral("global_icons"), QStringLiteral("scan_paths"), QStringLiteral("app_order"),
};

// The statement is finished before the caller goes on: SQLite refuses to drop a table under a pending statement.
std::optional<std::int64_t> firstInteger(SQLite::Database &connection, const char *query)
{
    SQLite::Statement statement(connection, query);
    // No row and a NULL first column both yield nullopt. runSchemaStep reads that as version 0 for
    // user_version and as "no count" for the table count.
    if (!statement.executeStep() || statement.getColumn(0).isNull())
        return std::nullopt;
    return statement.getColumn(0).getInt64();
}

QStringList columnNames(SQLite::Database &connection, const char *tableInfoQuery)
{
    QStringList names;
    SQLite::Statement statement(connection, tableInfoQuery);
    while (statement.executeStep())
        names.append(BaseDatabase::text(statement.getColumn("name")));
    return names;
}

} // namespace

QString BerthixConfigStore::databaseFileName()
{
    return QStringLiteral("berthix-state.sqlite3");
}

const QString BerthixConfigStore::databaseLogicalName = QStringLiteral("berthix_state");

// The steps run in a fixed order. First an integrity quick check, whose result must be exactly
// "ok". Then the version dispatch inside the write labelled "migration". Last comes the table
// presence check, which also catches files whose user_version already equals schemaVersion but
// that lack tables.
std::unique_ptr<QZSQLiteDatabase> BerthixConfigStore::openValidatedDatabase(const QString &path)
{
    auto database =
        std::make_unique<QZSQLiteDatabase>(path, QZSQLiteDatabaseOptions::durableState(), databaseLogicalName);
    if (database->quickCheck() != QStringLiteral("ok"))
        throw BerthixConfigStoreError::invalidDatabaseSchema();
    database->write(QStringLiteral("migration"), runSchemaStep);
    for (const QString &table : requiredTables) {
        if (!database->tableExists(table))
            throw BerthixConfigStoreError::invalidDatabaseSchema();
    }
    return database;
}

// Dispatches on user_version. A version 0 file is created directly at schemaVersion. Versions 3 to
// 5 fall through every later migration, each of which stamps its own version. For example, 4 runs
// migrateV4ToV5 (now 5), then migrateV5ToV6 (now 6), then returns. Versions 1 and 2, negative
// versions and anything above schemaVersion throw incompatibleDatabaseSchema.
void BerthixConfigStore::runSchemaStep(SQLite::Database &connection)
{
    const std::int32_t version = static_cast<std::int32_t>(firstInteger(connection, "PRAGMA user_version").value_or(0));
    switch (version) {
    case 0: {
        // A file without a version that already holds tables belongs to someone else.
        const auto tables = firstInteger(
            connection, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        // The count leaves out SQLite's internal sqlite_ tables. A missing count is treated like
        // zero, so the file still gets the schema.
        if (tables && *tables != 0)
            throw BerthixConfigStoreError::invalidDatabaseSchema();
        createSchema(connection);
        // A fresh file is stamped straight at schemaVersion and never runs a migration.
        // createSchema must therefore already hold every column the migrations add:
        // last_successfully_applied_profile_name, created_at and style_excluded.
        QZSQLiteDatabase::setUserVersion(schemaVersion, connection);
        return;
    }
    case 3:
        migrateV3ToV4(connection);
        [[fallthrough]];
    case 4:
        migrateV4ToV5(connection);
        [[fallthrough]];
    case 5:
        migrateV5ToV6(connection);
        [[fallthrough]];
    case schemaVersion:
        return;
    default:
        throw BerthixConfigStoreError::incompatibleDatabaseSchema(version, schemaVersion);
    }
}

// createSchema and migrateV3ToV4 both use this, so a migrated app_settings table has exactly the
// shape of a fresh one. CHECK (id = 1) limits the table to a single row.
void BerthixConfigStore::createAppSettingsTable(SQLite::Database &connection)
{
    connection.exec("CREATE TABLE app_settings (\n"
                    "    id INTEGER PRIMARY KEY,\n"
                    "    config_version INTEGER NOT NULL,\n"
                    "    alias_format_version INTEGER NOT NULL,\n"
                    "    dock_persistence_format_version INTEGER NOT NULL,\n"
                    "    grid_sort_mode TEXT NOT NULL,\n"
                    "    active_profile TEXT NOT NULL,\n"
                    "    active_style TEXT,\n"
                    "    icon_revision INTEGER NOT NULL,\n"
                    "    last_successfully_applied_profile_name TEXT,\n"
                    "    CHECK (id = 1)\n"
                    ")");
}

// Creates tables only; app_settings gets no row here. The ON DELETE CASCADE on profile_dock_items
// acts only when the connection enforces foreign keys.
void BerthixConfigStore::createSchema(SQLite::Database &connection)
{
    createAppSettingsTable(connection);
    connection.exec("CREATE TABLE profiles (\n"
                    "    name TEXT PRIMARY KEY,\n"
                    "    position INTEGER NOT NULL UNIQUE,\n"
                    "    hide_non_running BOOLEAN NOT NULL,\n"
                    "    created_at DOUBLE\n"
                    ")");
    connection.exec("CREATE TABLE profile_dock_items (\n"
                    "    profile_name TEXT NOT NULL REFERENCES profiles (name) ON DELETE CASCADE,\n"
                    "    position INTEGER NOT NULL,\n"
                    "    bundle_id TEXT,\n"
                    "    app_path TEXT,\n"
                    "    display_name TEXT,\n"
                    "    icon_path TEXT,\n"
                    "    item_type TEXT,\n"
                    "    PRIMARY KEY (profile_name, position)\n"
                    ")");
    connection.exec("CREATE TABLE global_icons (\n"
                    "    bundle_id TEXT PRIMARY KEY,\n"
                    "    custom_icon_path TEXT,\n"
                    "    manual_custom_icon_path TEXT,\n"
                    "    style_excluded BOOLEAN NOT NULL DEFAULT 0,\n"
                    "    alias_app_path TEXT,\n"
                    "    pending_icon_path TEXT\n"
                    ")");
    connection.exec("CREATE TABLE scan_paths (\n"
                    "    position INTEGER PRIMARY KEY,\n"
                    "    path TEXT NOT NULL UNIQUE\n"
                    ")");
    connection.exec("CREATE TABLE app_order (\n"
                    "    position INTEGER PRIMARY KEY,\n"
                    "    bundle_id TEXT NOT NULL UNIQUE\n"
                    ")");
}

// SQLite cannot add this column with a copied value in place, so the table is rebuilt instead:
// rename the old one, create the new shape, copy the rows over, drop the old one. The INSERT names
// every column, so the column order of the version 3 table does not matter.
void BerthixConfigStore::migrateV3ToV4(SQLite::Database &connection)
{
    connection.exec("ALTER TABLE app_settings RENAME TO app_settings_v3");
    createAppSettingsTable(connection);
    // The last applied profile was not recorded before: the active one is the best guess.
    connection.exec(
        "INSERT INTO app_settings (id, config_version, alias_format_version,\n"
        "    dock_persistence_format_version, grid_sort_mode, active_profile, active_style, icon_revision,\n"
        "    last_successfully_applied_profile_name)\n"
        "SELECT id, config_version, alias_format_version, dock_persistence_format_version, grid_sort_mode,\n"
        "    active_profile, active_style, icon_revision, active_profile\n"
        "FROM app_settings_v3");
    connection.exec("DROP TABLE app_settings_v3");
    QZSQLiteDatabase::setUserVersion(4, connection);
}

void BerthixConfigStore::migrateV4ToV5(SQLite::Database &connection)
{
    // Adding an existing column is an error in SQLite. The check lets a version 4 file that
    // already has created_at pass through unchanged.
    if (!columnNames(connection, "PRAGMA table_info(profiles)").contains(QStringLiteral("created_at")))
        connection.exec("ALTER TABLE profiles ADD COLUMN created_at DOUBLE");
    QZSQLiteDatabase::setUserVersion(5, connection);
}

void BerthixConfigStore::migrateV5ToV6(SQLite::Database &connection)
{
    if (!columnNames(connection, "PRAGMA table_info(global_icons)").contains(QStringLiteral("style_excluded")))
        connection.exec("ALTER TABLE global_icons ADD COLUMN style_excluded BOOLEAN NOT NULL DEFAULT 0");
    QZSQLiteDatabase::setUserVersion(6, connection);
}
