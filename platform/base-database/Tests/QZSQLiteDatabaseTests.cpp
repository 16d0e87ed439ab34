/*
 * These tests cover opening, rejection of non-database files, byte-for-byte preservation of an
 * existing durable file, commit and rollback of write bodies, and parameter binding with NULL
 * handling. Each test works on fresh files in a temporary folder.
 */
#include <BaseDatabase/QZSQLiteDatabase.h>
#include <BaseDatabase/QZSQLiteValues.h>

#include <QFile>

#include <SQLiteCpp/Statement.h>
#include <TestSupport/TemporaryDirectory.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// An unreadable or missing file yields empty bytes, which differ from any non-empty expected
// contents.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The type is not derived from std::exception, so a test can show that a body's own error passes
// through the catch-all unchanged.
struct BodyFailure
{
};

using QZSQLiteDatabaseTest = BerthixTesting::TemporaryDirectoryTest;

} // namespace

TEST_F(QZSQLiteDatabaseTest, OpeningAMissingFileCreatesAnEmptyDatabaseAndItsFolder)
{
    // The "nested" folder does not exist yet, so opening must create it.
    const QString path = temp.filePath(QStringLiteral("nested/state.sqlite3"));
    QZSQLiteDatabase database(path, QZSQLiteDatabaseOptions::durableState(), QStringLiteral("test"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(database.userVersion(), 0);
    EXPECT_EQ(database.userTableCount(), 0);
    EXPECT_EQ(database.quickCheck(), QStringLiteral("ok"));
}

TEST_F(QZSQLiteDatabaseTest, AFileThatIsNotADatabaseIsRefusedAtOpenWithItsBytesKept)
{
    const QByteArray garbage = QByteArray("this is no database, just text that fills a page. ").repeated(40);
    for (const auto &options : {QZSQLiteDatabaseOptions::durableState(), QZSQLiteDatabaseOptions::cache()}) {
        // The file is written again for each preset, so each open starts from the same bytes.
        const QString path = temp.createFile(QStringLiteral("garbage.sqlite3"), garbage);
        try {
            QZSQLiteDatabase database(path, options, QStringLiteral("test"));
            ADD_FAILURE() << "a text file was opened as a database";
        } catch (const QZSQLiteDatabaseError &error) {
            // The sqlite_master probe raises this before any journal-mode change, so the cache
            // preset writes nothing either.
            EXPECT_EQ(error.code(), SQLITE_NOTADB);
            EXPECT_EQ(error.logicalName(), QStringLiteral("test"));
        }
        EXPECT_EQ(contents(path), garbage);
    }
}

TEST_F(QZSQLiteDatabaseTest, DurableOpenLeavesAnExistingFileUnwritten)
{
    const QString path = temp.filePath(QStringLiteral("state.sqlite3"));
    {
        // The file is seeded through plain SQLiteCpp, so it carries the default journal mode and
        // durableState's keepExisting has nothing to change.
        SQLite::Database seed(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        seed.exec("CREATE TABLE t (x INTEGER); PRAGMA user_version = 9");
    }
    const QByteArray before = contents(path);
    {
        QZSQLiteDatabase database(path, QZSQLiteDatabaseOptions::durableState(), QStringLiteral("test"));
        EXPECT_EQ(database.userVersion(), 9);
        EXPECT_TRUE(database.tableExists(QStringLiteral("t")));
        EXPECT_FALSE(database.tableExists(QStringLiteral("u")));
        EXPECT_EQ(database.quickCheck(), QStringLiteral("ok"));
    }
    EXPECT_EQ(contents(path), before);
}

TEST_F(QZSQLiteDatabaseTest, WriteCommitsOnReturnAndRollsBackEverythingOnAnyError)
{
    QZSQLiteDatabase database(temp.filePath(QStringLiteral("db.sqlite3")), QZSQLiteDatabaseOptions::cache(),
                              QStringLiteral("test"));
    // A body's return value comes back through run, which holds it in an optional across the
    // std::function call.
    const int written = database.write(QStringLiteral("create"), [](SQLite::Database &connection) {
        connection.exec("CREATE TABLE t (x INTEGER NOT NULL)");
        // The version change runs inside the transaction, so it commits with the table.
        QZSQLiteDatabase::setUserVersion(3, connection);
        return 1;
    });
    EXPECT_EQ(written, 1);

    // A body's own error passes through unchanged; an SQLite error becomes the library's error. Either way the
    // statements before it and the version change are undone.
    EXPECT_THROW(database.write(QStringLiteral("own"),
                                [](SQLite::Database &connection) {
                                    connection.exec("INSERT INTO t VALUES (1)");
                                    QZSQLiteDatabase::setUserVersion(4, connection);
                                    // Thrown after both an insert and a version change, so the
                                    // rollback must undo both.
                                    throw BodyFailure();
                                }),
                 BodyFailure);
    EXPECT_THROW(database.write(QStringLiteral("sql"),
                                [](SQLite::Database &connection) {
                                    connection.exec("INSERT INTO t VALUES (1)");
                                    QZSQLiteDatabase::setUserVersion(4, connection);
                                    // The NOT NULL violation throws SQLite::Exception, which
                                    // runTransaction turns into QZSQLiteDatabaseError after
                                    // rolling back.
                                    connection.exec("INSERT INTO t VALUES (NULL)");
                                }),
                 QZSQLiteDatabaseError);

    EXPECT_EQ(database.userVersion(), 3);
    const std::int64_t rows = database.read(QStringLiteral("count"), [](SQLite::Database &connection) {
        return connection.execAndGet("SELECT COUNT(*) FROM t").getInt64();
    });
    EXPECT_EQ(rows, 0);
}

TEST_F(QZSQLiteDatabaseTest, ValuesTravelAsParametersAndRequiredNullsFail)
{
    QZSQLiteDatabase database(temp.filePath(QStringLiteral("db.sqlite3")), QZSQLiteDatabaseOptions::durableState(),
                              QStringLiteral("test"));
    // The quote and comment markers would break a statement if they were pasted into SQL, and the
    // accented letter checks the UTF-8 round trip.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --  \u00e9");
    database.write(QStringLiteral("fill"), [&hostile](SQLite::Database &connection) {
        connection.exec("CREATE TABLE t (name TEXT, note TEXT, at DOUBLE)");
        SQLite::Statement insert(connection, "INSERT INTO t (name, note, at) VALUES (:name, :note, :at)");
        BaseDatabase::bindValue(insert, ":name", hostile);
        BaseDatabase::bindValue(insert, ":note", std::optional<QString>());
        BaseDatabase::bindValue(insert, ":at", std::optional<double>(1.5));
        insert.exec();
    });
    database.read(QStringLiteral("check"), [&hostile](SQLite::Database &connection) {
        SQLite::Statement select(connection, "SELECT name, note, at FROM t");
        ASSERT_TRUE(select.executeStep());
        EXPECT_EQ(BaseDatabase::text(select.getColumn("name")), hostile);
        EXPECT_EQ(BaseDatabase::optionalText(select.getColumn("note")), std::nullopt);
        // A bound double comes back unchanged as a present optional.
        EXPECT_EQ(BaseDatabase::optionalReal(select.getColumn("at")), 1.5);
    });
    EXPECT_THROW(database.read(QStringLiteral("null"),
                               [](SQLite::Database &connection) {
                                   SQLite::Statement select(connection, "SELECT note FROM t");
                                   select.executeStep();
                                   // The note is NULL, so text throws SQLITE_MISMATCH inside the
                                   // read body, and the read turns it into QZSQLiteDatabaseError.
                                   return BaseDatabase::text(select.getColumn("note"));
                               }),
                 QZSQLiteDatabaseError);
}
