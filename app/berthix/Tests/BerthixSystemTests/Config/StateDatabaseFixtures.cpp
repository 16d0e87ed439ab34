/*
 * Helpers shared by the configuration store tests. They supply SQL scripts for older state
 * database schemas (versions 3, 4 and 5) assembled from shared table pieces, and write such a
 * script into a new file. They also build a damaged SQLite file, read or overwrite raw bytes, and
 * hold an exclusive lock from a second connection. Byte snapshots from `contents` let tests prove
 * a file was left untouched.
 */
#include "StateDatabaseFixtures.h"

#include <QFile>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

namespace StateDatabaseFixtures {

// Opens without `OPEN_CREATE`, so the file must already exist; the SQLite wrapper throws
// otherwise.
ExclusiveHold::ExclusiveHold(const QString &path)
    : m_connection(std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE))
{
    // The exclusive transaction stays open for the life of the connection, so any other connection
    // gets `SQLITE_BUSY` until `release` or destruction.
    m_connection->exec("BEGIN EXCLUSIVE");
}

ExclusiveHold::~ExclusiveHold() = default;

void ExclusiveHold::release()
{
    // Closing the connection ends its transaction, and the lock with it.
    m_connection.reset();
}

namespace {

const std::string settingsV3 =
    "CREATE TABLE app_settings (id INTEGER PRIMARY KEY, config_version INTEGER NOT NULL,"
    " alias_format_version INTEGER NOT NULL, dock_persistence_format_version INTEGER NOT NULL,"
    " grid_sort_mode TEXT NOT NULL, active_profile TEXT NOT NULL, active_style TEXT, icon_revision INTEGER NOT NULL);"
    "INSERT INTO app_settings VALUES (1, 1, 3, 1, 'name', 'Work', 'line_mono', 7);";
// Adds `last_successfully_applied_profile_name` and a `CHECK (id = 1)` that allows a single
// settings row.
const std::string settingsV4 =
    "CREATE TABLE app_settings (id INTEGER PRIMARY KEY, config_version INTEGER NOT NULL,"
    " alias_format_version INTEGER NOT NULL, dock_persistence_format_version INTEGER NOT NULL,"
    " grid_sort_mode TEXT NOT NULL, active_profile TEXT NOT NULL, active_style TEXT, icon_revision INTEGER NOT NULL,"
    " last_successfully_applied_profile_name TEXT, CHECK (id = 1));"
    "INSERT INTO app_settings VALUES (1, 1, 3, 1, 'name', 'Work', 'line_mono', 7, NULL);";
const std::string profilesV3 = "CREATE TABLE profiles (name TEXT PRIMARY KEY, position INTEGER NOT NULL UNIQUE,"
                               " hide_non_running BOOLEAN NOT NULL);"
                               "INSERT INTO profiles VALUES ('Work', 0, 1);";
// Adds `created_at`, stored as fractional seconds.
const std::string profilesV5 = "CREATE TABLE profiles (name TEXT PRIMARY KEY, position INTEGER NOT NULL UNIQUE,"
                               " hide_non_running BOOLEAN NOT NULL, created_at DOUBLE);"
                               "INSERT INTO profiles VALUES ('Work', 0, 1, 1700000000.5);";
// Tables that are the same in versions 3 to 5, each seeded with one row for profile `Work` and
// bundle `com.a`.
const std::string commonTables =
    "CREATE TABLE profile_dock_items (profile_name TEXT NOT NULL REFERENCES profiles (name) ON DELETE CASCADE,"
    " position INTEGER NOT NULL, bundle_id TEXT, app_path TEXT, display_name TEXT, icon_path TEXT, item_type TEXT,"
    " PRIMARY KEY (profile_name, position));"
    "INSERT INTO profile_dock_items VALUES ('Work', 0, 'com.a', '/Applications/A.app', 'A', NULL, 'app');"
    "CREATE TABLE global_icons (bundle_id TEXT PRIMARY KEY, custom_icon_path TEXT, manual_custom_icon_path TEXT,"
    " alias_app_path TEXT, pending_icon_path TEXT);"
    "INSERT INTO global_icons VALUES ('com.a', '/icons/a.icns', NULL, NULL, NULL);"
    "CREATE TABLE scan_paths (position INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE);"
    "INSERT INTO scan_paths VALUES (0, '/Applications');"
    "CREATE TABLE app_order (position INTEGER PRIMARY KEY, bundle_id TEXT NOT NULL UNIQUE);"
    "INSERT INTO app_order VALUES (0, 'com.a');";

} // namespace

std::string version3()
{
    return settingsV3 + profilesV3 + commonTables + "PRAGMA user_version = 3;";
}

std::string version4()
{
    // Version 4 pairs the newer settings table with the version 3 profiles table; only version 5
    // has creation times.
    return settingsV4 + profilesV3 + commonTables + "PRAGMA user_version = 4;";
}

std::string version5()
{
    return settingsV4 + profilesV5 + commonTables + "PRAGMA user_version = 5;";
}

void create(const QString &path, const std::string &sql)
{
    // Creates the file if needed; `exec` runs every statement in the script, and the connection
    // closes when `database` goes out of scope.
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    database.exec(sql);
}

void createDamaged(const QString &path)
{
    // With 1024-byte pages, 200 rows of 100-digit text span many pages, so the overwrite below
    // lands inside table data.
    create(path, "PRAGMA page_size = 1024; CREATE TABLE t (x TEXT);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                 " INSERT INTO t SELECT printf('%0100d', i) FROM n;");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Overwrites four pages starting at byte 3072 with filler bytes, leaving the first page with
    // the file header intact, so the file still opens as SQLite but reading it fails.
    file.seek(1024 * 3);
    file.write(QByteArray(1024 * 4, '\x5a'));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // `Truncate` replaces any earlier contents, so the file holds exactly `bytes`.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace StateDatabaseFixtures
