/*
 * These tests run isolation on real files in a temporary folder with a fixed clock, so destination
 * names can be known in advance. One test isolates a database whose last commit sits only in its
 * write-ahead log. It then checks that a fresh open at the old path is empty and that the moved
 * set still reads the commit. The other test covers two isolations at the same instant and a
 * missing file.
 */
#include <BaseDatabase/QZSQLiteDatabase.h>
#include <BaseDatabase/QZSQLiteDatabaseFile.h>

#include <QDir>
#include <QFile>

#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

namespace {

using QZSQLiteDatabaseFileTest = BerthixTesting::TemporaryDirectoryTest;

// This gives the stamp 1700000000250000 in the expected names, i.e. microseconds.
const QZDate isolationTime = BaseTime::fromSecondsSince1970(1'700'000'000.25);

QZDate fixedNow()
{
    return isolationTime;
}

// Leaves a database whose last commit lives only in its write-ahead log, as a crash would.
void writeCrashedWalDatabase(const QString &source, const QString &crashed)
{
    QZSQLiteDatabase database(source, QZSQLiteDatabaseOptions::cache(), QStringLiteral("test"));
    database.write(QStringLiteral("fill"), [](SQLite::Database &connection) {
        // With automatic checkpoints off, the insert stays in "-wal" and never reaches the main
        // file.
        connection.exec("PRAGMA wal_autocheckpoint = 0; CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (42)");
    });
    // The copies are taken while the source connection is still open, so they keep the unmerged
    // log; closing the source afterwards touches only the source's own files.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        ASSERT_TRUE(QFile::copy(source + suffix, crashed + suffix)) << suffix.toStdString();
}

} // namespace

TEST_F(QZSQLiteDatabaseFileTest, IsolationMovesTheFileWithItsLogSoTheNextOpenStartsEmpty)
{
    const QString source = temp.filePath(QStringLiteral("source.sqlite3"));
    const QString path = temp.filePath(QStringLiteral("cache.sqlite3"));
    writeCrashedWalDatabase(source, path);
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));

    const std::optional<QString> isolated =
        QZSQLiteDatabaseFile::isolate(path, QStringLiteral("test"), QStringLiteral("damaged"), fixedNow);

    // This is the main file's name plus ".damaged-" and the microsecond stamp from isolationTime.
    const QString expected = path + QStringLiteral(".damaged-1700000000250000");
    ASSERT_EQ(isolated, expected);
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        EXPECT_FALSE(QFile::exists(path + suffix)) << suffix.toStdString();
        EXPECT_TRUE(QFile::exists(expected + suffix)) << suffix.toStdString();
    }

    // An empty table count shows that no old log was replayed into the new file.
    QZSQLiteDatabase fresh(path, QZSQLiteDatabaseOptions::cache(), QStringLiteral("test"));
    EXPECT_EQ(fresh.userTableCount(), 0);
    // The moved set stays consistent: its log still carries the last commit.
    QZSQLiteDatabase moved(expected, QZSQLiteDatabaseOptions::cache(), QStringLiteral("test"));
    const int value = moved.read(QStringLiteral("check"), [](SQLite::Database &connection) {
        return connection.execAndGet("SELECT x FROM t").getInt();
    });
    EXPECT_EQ(value, 42);
}

TEST_F(QZSQLiteDatabaseFileTest, IsolatingTwiceAtOneInstantKeepsBothAndAMissingFileMovesNothing)
{
    const QString path = temp.createFile(QStringLiteral("db.sqlite3"), "first");
    // The second call at the same instant finds the first name taken and receives the "-1" name.
    const auto first = QZSQLiteDatabaseFile::isolate(path, QStringLiteral("test"), QStringLiteral("damaged"), fixedNow);
    temp.createFile(QStringLiteral("db.sqlite3"), "second");
    const auto second =
        QZSQLiteDatabaseFile::isolate(path, QStringLiteral("test"), QStringLiteral("damaged"), fixedNow);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // Two files means the path itself is gone and both isolated copies remain.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), 2);

    // With no file at the path nothing moves and nothing is returned.
    EXPECT_EQ(QZSQLiteDatabaseFile::isolate(path, QStringLiteral("test")), std::nullopt);
}
