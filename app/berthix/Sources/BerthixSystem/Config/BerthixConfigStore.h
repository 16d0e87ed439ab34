#pragma once

#include <BaseDatabase/QZSQLiteDatabase.h>
#include <BerthixSystem/Config/BerthixConfigStoreError.h>

#include <QString>

#include <cstdint>
#include <memory>

namespace SQLite {
class Database;
}

// Keeps the whole configuration in the state database "berthix-state.sqlite3".
class BerthixConfigStore final
{
public:
    static constexpr std::int32_t schemaVersion = 6;
    static QString databaseFileName();

    // Opens, checks and migrates the state database at the path (creating an empty one when none exists). On
    // success the database is at the current schema version with all six tables. Throws BerthixConfigStoreError
    // for a damaged, foreign or unsupported file, and passes the database's own errors on.
    static std::unique_ptr<QZSQLiteDatabase> openValidatedDatabase(const QString &path);

private:
    static void runSchemaStep(SQLite::Database &connection);
    static void createAppSettingsTable(SQLite::Database &connection);
    static void createSchema(SQLite::Database &connection);
    static void migrateV3ToV4(SQLite::Database &connection);
    static void migrateV4ToV5(SQLite::Database &connection);
    static void migrateV5ToV6(SQLite::Database &connection);
};
