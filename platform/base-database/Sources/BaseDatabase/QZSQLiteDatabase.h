#pragma once

#include <QString>

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

#include <BaseDatabase/QZSQLiteDatabaseError.h>
#include <BaseDatabase/QZSQLiteDatabaseOptions.h>
#include <BaseLogging/QZDiagnosticRecorder.h>

// One open SQLite file. Every call is serialised on the object, so it may be shared between threads; transaction
// bodies work on the connection directly and must not call back into the object.
//
// Errors of SQLite come out as QZSQLiteDatabaseError; any other error a body throws passes through unchanged.
class QZSQLiteDatabase
{
public:
    // Opens the file, creating an empty database (and its folder) when none exists. The file is probed at once, so
    // a file that is not a database throws here rather than at the caller's first statement.
    QZSQLiteDatabase(const QString &path, const QZSQLiteDatabaseOptions &options, const QString &logicalName,
                     QZDiagnosticRecorder diagnostics = QZDiagnosticRuntime::recorder());
    ~QZSQLiteDatabase();
    QZSQLiteDatabase(const QZSQLiteDatabase &) = delete;
    QZSQLiteDatabase &operator=(const QZSQLiteDatabase &) = delete;

    const QString &path() const { return m_path; }
    const QString &logicalName() const { return m_logicalName; }

    // Runs the body in one transaction named for diagnostics: a write commits when the body returns and rolls back
    // when it throws; a read sees one consistent state of the file.
    template<typename Body>
    std::invoke_result_t<Body, SQLite::Database &> write(const QString &name, Body &&body)
    {
        return run(name, Kind::write, std::forward<Body>(body));
    }
    template<typename Body>
    std::invoke_result_t<Body, SQLite::Database &> read(const QString &name, Body &&body)
    {
        return run(name, Kind::read, std::forward<Body>(body));
    }

    // The first line that SQLite's quick integrity check reports ("ok" for a sound file), or nothing.
    std::optional<QString> quickCheck();
    bool tableExists(const QString &table);
    std::int32_t userVersion();
    // Tables that are not SQLite's own.
    std::int64_t userTableCount();

    // Sets the schema version from inside a running write body, so that it commits or rolls back with it.
    static void setUserVersion(std::int32_t version, SQLite::Database &connection);

private:
    enum class Kind { read, write };

    template<typename Body>
    std::invoke_result_t<Body, SQLite::Database &> run(const QString &name, Kind kind, Body &&body)
    {
        using Result = std::invoke_result_t<Body, SQLite::Database &>;
        if constexpr (std::is_void_v<Result>) {
            runTransaction(name, kind, std::function<void(SQLite::Database &)>(std::forward<Body>(body)));
        } else {
            std::optional<Result> result;
            runTransaction(name, kind, [&](SQLite::Database &connection) { result.emplace(body(connection)); });
            return std::move(*result);
        }
    }

    void runTransaction(const QString &name, Kind kind, const std::function<void(SQLite::Database &)> &body);
    // Runs a statement-level call under the lock, turning SQLite's errors into ours.
    template<typename Call>
    auto guarded(Call &&call);
    void recordFailure(const QString &operation, const QString &failure) const;

    QString m_path;
    QString m_logicalName;
    QZDiagnosticRecorder m_diagnostics;
    std::unique_ptr<SQLite::Database> m_connection;
    std::mutex m_mutex;
};
