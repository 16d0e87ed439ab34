/*
 * Tests how BerthixConfigStore::openValidatedDatabase treats the SQLite file named by
 * databaseFileName() inside a temporary directory. A missing file becomes an empty schema at
 * user_version 6 with six tables. Files from versions 3 to 5 migrate forward with their rows kept.
 * Damaged, foreign, unknown-version or inconsistent files are refused with a specific error, and
 * their bytes are left alone. Fixture SQL comes from StateDatabaseFixtures, and the migration and
 * refusal suites are parameterized by named cases.
 */
#include <BerthixSystem/Config/BerthixConfigStore.h>

#include <SQLiteCpp/Statement.h>
#include <TestSupport/TemporaryDirectory.h>

#include "StateDatabaseFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace {

using namespace StateDatabaseFixtures;

// The tables the current schema must contain, in no particular order.
const QStringList sixTables = {QStringLiteral("app_settings"),       QStringLiteral("profiles"),
                               QStringLiteral("profile_dock_items"), QStringLiteral("global_icons"),
                               QStringLiteral("scan_paths"),         QStringLiteral("app_order")};

std::string queryText(QZSQLiteDatabase &database, const char *sql)
{
    return database.read(QStringLiteral("check"), [sql](SQLite::Database &connection) {
        SQLite::Statement statement(connection, sql);
        // Reads the first column of the first row as text. It returns the literal "NULL" for a
        // missing row or a null value, so one string comparison covers both.
        return statement.executeStep() && !statement.getColumn(0).isNull() ? statement.getColumn(0).getString()
                                                                           : std::string("NULL");
    });
}

class BerthixConfigStoreSchemaTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    QString databasePath() const { return temp.filePath(BerthixConfigStore::databaseFileName()); }
};

} // namespace

TEST_F(BerthixConfigStoreSchemaTest, AMissingFileBecomesAnEmptyCurrentSchema)
{
    auto database = BerthixConfigStore::openValidatedDatabase(databasePath());
    EXPECT_EQ(database->userVersion(), 6);
    // The user table count matches the list, so the new file has no tables beyond these six.
    EXPECT_EQ(database->userTableCount(), 6);
    for (const QString &table : sixTables) {
        EXPECT_TRUE(database->tableExists(table)) << table.toStdString();
        const std::string count = database->read(QStringLiteral("count"), [&table](SQLite::Database &connection) {
            const std::string sql = "SELECT COUNT(*) FROM " + table.toStdString(); // test-owned table names
            return connection.execAndGet(sql).getString();
        });
        EXPECT_EQ(count, "0") << table.toStdString();
    }
    // The settings table admits only the row with id 1.
    EXPECT_ANY_THROW(database->write(QStringLiteral("bad"), [](SQLite::Database &connection) {
        connection.exec("INSERT INTO app_settings VALUES (2, 1, 3, 1, 'recent', 'A', NULL, 0, NULL)");
    }));
}

struct MigrationCase
{
    const char *name;
    std::function<std::string()> sql;
    const char *lastApplied; // after the migration
    const char *createdAt; // of the fixture's profile
};

// Lets gtest print a case by its name instead of raw bytes.
void PrintTo(const MigrationCase &value, std::ostream *stream)
{
    *stream << value.name;
}

class BerthixConfigStoreMigrationTest
    : public BerthixConfigStoreSchemaTest
    , public ::testing::WithParamInterface<MigrationCase>
{
};

TEST_P(BerthixConfigStoreMigrationTest, MigratesForwardKeepingEveryRow)
{
    create(databasePath(), GetParam().sql());
    auto database = BerthixConfigStore::openValidatedDatabase(databasePath());

    EXPECT_EQ(database->userVersion(), 6);
    // No table named app_settings_v3 may remain after migration.
    EXPECT_FALSE(database->tableExists(QStringLiteral("app_settings_v3")));
    // Every fixture seeds the same rows, so each version must arrive at identical settings, icon,
    // dock item, scan path and app order values.
    EXPECT_EQ(queryText(*database, "SELECT active_profile || '|' || active_style || '|' || icon_revision "
                                   "FROM app_settings WHERE id = 1"),
              "Work|line_mono|7");
    EXPECT_EQ(queryText(*database, "SELECT last_successfully_applied_profile_name FROM app_settings"),
              GetParam().lastApplied);
    EXPECT_EQ(queryText(*database, "SELECT created_at FROM profiles WHERE name = 'Work'"), GetParam().createdAt);
    EXPECT_EQ(queryText(*database, "SELECT style_excluded || custom_icon_path FROM global_icons"), "0/icons/a.icns");
    EXPECT_EQ(queryText(*database, "SELECT display_name FROM profile_dock_items WHERE profile_name = 'Work'"), "A");
    EXPECT_EQ(queryText(*database, "SELECT path FROM scan_paths"), "/Applications");
    EXPECT_EQ(queryText(*database, "SELECT bundle_id FROM app_order"), "com.a");
}

INSTANTIATE_TEST_SUITE_P(FromEachKnownVersion, BerthixConfigStoreMigrationTest,
                         ::testing::Values(MigrationCase{"version3", version3, "Work", "NULL"},
                                           MigrationCase{"version4", version4, "NULL", "NULL"},
                                           MigrationCase{"version5", version5, "NULL", "1700000000.5"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(BerthixConfigStoreSchemaTest, AVersion4FileThatAlreadyHasCreationDatesIsNotAltered)
{
    // The created_at column already exists here, so migrating must cope with it and keep its
    // declared type REAL.
    create(databasePath(), version4() + "ALTER TABLE profiles ADD COLUMN created_at REAL;");
    auto database = BerthixConfigStore::openValidatedDatabase(databasePath());
    EXPECT_EQ(database->userVersion(), 6);
    EXPECT_EQ(queryText(*database, "SELECT type FROM pragma_table_info('profiles') WHERE name = 'created_at'"), "REAL");
}

// What a refused file must raise: one of the store's own errors, or (nothing) an error of the database.
struct RefusalCase
{
    const char *name;
    std::function<void(const QString &path)> build;
    std::optional<BerthixConfigStoreError> expected;
};

void PrintTo(const RefusalCase &value, std::ostream *stream)
{
    *stream << value.name;
}

class BerthixConfigStoreRefusalTest
    : public BerthixConfigStoreSchemaTest
    , public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(BerthixConfigStoreRefusalTest, RefusesTheFileAndLeavesItsBytesAlone)
{
    GetParam().build(databasePath());
    const QByteArray before = contents(databasePath());
    // A non-empty snapshot proves the builder actually wrote a file before the refusal is tested.
    ASSERT_FALSE(before.isEmpty());

    try {
        BerthixConfigStore::openValidatedDatabase(databasePath());
        ADD_FAILURE() << "the file was accepted";
    } catch (const BerthixConfigStoreError &error) {
        // A store error must match the expected one exactly. A database error is acceptable only
        // where the case expects none of the store's own errors.
        EXPECT_EQ(std::optional(error), GetParam().expected);
    } catch (const QZSQLiteDatabaseError &error) {
        EXPECT_EQ(GetParam().expected, std::nullopt) << error.what();
    }
    // An unchanged byte snapshot shows the refused file was neither migrated nor rewritten.
    EXPECT_EQ(contents(databasePath()), before);
}

namespace {

std::function<void(const QString &)> withSQL(std::string sql)
{
    // Captures the SQL by value, so the builder can run after the caller's string is gone.
    return [sql](const QString &path) { create(path, sql); };
}

std::string withVersion(int version)
{
    // Builds a one-table file at the given user_version. This is enough to test the version check,
    // and at version 6 the missing tables make the file invalid.
    return "CREATE TABLE app_settings (id INTEGER PRIMARY KEY); PRAGMA user_version = " + std::to_string(version);
}

} // namespace

// Version 0 with a foreign table and damaged pages are invalid schemas, and plain text is left to
// the database error. Versions 1, 2, 7 and -3 are incompatible and report the found version
// against 6. A version 6 file without its tables is invalid.
INSTANTIATE_TEST_SUITE_P(
    DamagedForeignOrUnknown, BerthixConfigStoreRefusalTest,
    ::testing::Values(
        RefusalCase{"foreignTableAtVersion0", withSQL("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('x')"),
                    BerthixConfigStoreError::invalidDatabaseSchema()},
        RefusalCase{"damagedPages", createDamaged, BerthixConfigStoreError::invalidDatabaseSchema()},
        RefusalCase{"notADatabase",
                    [](const QString &path) { writeBytes(path, QByteArray("plain text ").repeated(100)); },
                    std::nullopt},
        RefusalCase{"version1", withSQL(withVersion(1)), BerthixConfigStoreError::incompatibleDatabaseSchema(1, 6)},
        RefusalCase{"version2", withSQL(withVersion(2)), BerthixConfigStoreError::incompatibleDatabaseSchema(2, 6)},
        RefusalCase{"version7", withSQL(withVersion(7)), BerthixConfigStoreError::incompatibleDatabaseSchema(7, 6)},
        RefusalCase{"negativeVersion", withSQL(withVersion(-3)),
                    BerthixConfigStoreError::incompatibleDatabaseSchema(-3, 6)},
        RefusalCase{"version6WithoutAppOrder", withSQL(withVersion(6)),
                    BerthixConfigStoreError::invalidDatabaseSchema()},
        // The new settings table admits id 1 only, so the copy fails and the whole step rolls back.
        RefusalCase{"version3WithSecondSettingsRow",
                    withSQL(version3() + "INSERT INTO app_settings VALUES (2, 1, 3, 1, 'name', 'B', NULL, 0);"),
                    std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });
