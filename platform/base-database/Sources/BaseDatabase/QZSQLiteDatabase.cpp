#include "QZSQLiteDatabase.h"

#include <QDir>
#include <QFileInfo>

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <BaseDatabase/BaseDatabaseDiagnostics.h>
#include <HostPlatform/OwnFileModes.h>

QZSQLiteDatabase::QZSQLiteDatabase(const QString &path, const QZSQLiteDatabaseOptions &options,
                                   const QString &logicalName, QZDiagnosticRecorder diagnostics)
    : m_path(path)
    , m_logicalName(logicalName)
    , m_diagnostics(std::move(diagnostics))
{
    // SQLite creates the file but not its folder; a failure here shows up as SQLite's own "unable to open".
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A database is the program's own: one an earlier start left writable by everyone is narrowed before SQLite
    // opens it, and so are its companions, which SQLite makes with the database's permissions.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        HostPlatform::narrowToUmask(path + suffix);
    try {
        m_connection = std::make_unique<SQLite::Database>(
            path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, options.busyTimeoutMilliseconds);
        // Connection settings only: none of these writes to the file.
        m_connection->exec("PRAGMA foreign_keys = ON");
        m_connection->exec(options.fullSynchronous ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
        // Reading the schema makes SQLite look at the header, which is where a non-database file is noticed.
        m_connection->exec("SELECT COUNT(*) FROM sqlite_master");
        if (options.journalMode == QZSQLiteDatabaseOptions::JournalMode::writeAheadLog)
            m_connection->exec("PRAGMA journal_mode = WAL");
    } catch (const SQLite::Exception &exception) {
        m_connection.reset();
        recordFailure(QStringLiteral("open"), QStringLiteral("database_open_failed"));
        throw QZSQLiteDatabaseError::from(exception, logicalName);
    }
}

QZSQLiteDatabase::~QZSQLiteDatabase() = default;

template<typename Call>
auto QZSQLiteDatabase::guarded(Call &&call)
{
    std::lock_guard lock(m_mutex);
    try {
        return call(*m_connection);
    } catch (const SQLite::Exception &exception) {
        throw QZSQLiteDatabaseError::from(exception, m_logicalName);
    }
}

std::optional<QString> QZSQLiteDatabase::quickCheck()
{
    return guarded([](SQLite::Database &connection) -> std::optional<QString> {
        SQLite::Statement statement(connection, "PRAGMA quick_check(1)");
        if (!statement.executeStep() || statement.getColumn(0).isNull())
            return std::nullopt;
        return QString::fromStdString(statement.getColumn(0).getString());
    });
}

bool QZSQLiteDatabase::tableExists(const QString &table)
{
    return guarded([&table](SQLite::Database &connection) { return connection.tableExists(table.toStdString()); });
}

std::int32_t QZSQLiteDatabase::userVersion()
{
    return guarded([](SQLite::Database &connection) {
        return static_cast<std::int32_t>(connection.execAndGet("PRAGMA user_version").getInt());
    });
}

std::int64_t QZSQLiteDatabase::userTableCount()
{
    return guarded([](SQLite::Database &connection) {
        return connection
            .execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")
            .getInt64();
    });
}

void QZSQLiteDatabase::setUserVersion(std::int32_t version, SQLite::Database &connection)
{
    // PRAGMA takes no bound parameters; the text is built from an integer only.
    connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(version).toStdString());
}

void QZSQLiteDatabase::runTransaction(const QString &name, Kind kind,
                                      const std::function<void(SQLite::Database &)> &body)
{
    std::lock_guard lock(m_mutex);
    SQLite::Database &connection = *m_connection;
    const auto rollBack = [&connection] {
        // SQLite ends some failed transactions on its own; a second ROLLBACK would fail and hide the first error.
        if (!sqlite3_get_autocommit(connection.getHandle()))
            sqlite3_exec(connection.getHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
    };
    try {
        // IMMEDIATE takes the write lock up front, so a write never fails half-way on a lock it cannot upgrade.
        connection.exec(kind == Kind::write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
    } catch (const SQLite::Exception &exception) {
        recordFailure(name, QStringLiteral("database_transaction_failed"));
        throw QZSQLiteDatabaseError::from(exception, m_logicalName);
    }
    try {
        body(connection);
        connection.exec("COMMIT");
    } catch (const SQLite::Exception &exception) {
        rollBack();
        recordFailure(name, QStringLiteral("database_transaction_failed"));
        throw QZSQLiteDatabaseError::from(exception, m_logicalName);
    } catch (...) {
        rollBack();
        recordFailure(name, QStringLiteral("database_transaction_failed"));
        throw;
    }
}

void QZSQLiteDatabase::recordFailure(const QString &operation, const QString &failure) const
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::failure;
    event.category = BaseDatabase::diagnosticCategory();
    event.name = QStringLiteral("database.failed");
    event.fields.insert(QStringLiteral("database"), QZDiagnosticFieldValue::text(m_logicalName));
    event.fields.insert(QStringLiteral("operation"), QZDiagnosticFieldValue::text(operation));
    event.fields.insert(QStringLiteral("failure"), QZDiagnosticFieldValue::text(failure));
    m_diagnostics.record(event);
}
