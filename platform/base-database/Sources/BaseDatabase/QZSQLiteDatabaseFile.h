#pragma once

#include <QString>

#include <functional>
#include <optional>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BaseTime/QZDate.h>

// Operations on a database file as a whole, while no connection has it open.
namespace QZSQLiteDatabaseFile {

// Moves a damaged database file away from its path, together with its "-wal", "-shm" and "-journal" files: left
// behind, SQLite would replay the old log into the fresh database that the caller opens at the same path next.
// The set goes beside the original as "<name>.<label>-<microseconds since 1970>" (plus the same suffixes) and the
// new path of the database file is returned; nothing is returned when there was no database file to move.
// Throws QZSQLiteDatabaseError when a file cannot be moved.
std::optional<QString> isolate(const QString &path, const QString &logicalName,
                               const QString &label = QStringLiteral("damaged"),
                               const std::function<QZDate()> &now = BaseTime::now,
                               const QZDiagnosticRecorder &diagnostics = QZDiagnosticRuntime::recorder());

// Removes the database file and its "-wal", "-shm" and "-journal" files, where they exist. Throws
// QZSQLiteDatabaseError when one cannot be removed.
void remove(const QString &path, const QString &logicalName);

// Moves a closed database file to `destination`, where nothing may be yet, and flushes the folder so that the move
// survives a power loss. A connection that closed cleanly leaves no companion files to carry along. Throws
// QZSQLiteDatabaseError, when the destination is taken too.
void moveIntoPlace(const QString &path, const QString &destination, const QString &logicalName);

} // namespace QZSQLiteDatabaseFile
