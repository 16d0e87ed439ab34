/*
 * Handles a database file together with its "-wal", "-shm" and "-journal" companions while no
 * connection has them open. isolate picks an unused destination name, moves the main file and then
 * each companion present, and records a degraded event. remove unlinks the companions before the
 * main file. moveIntoPlace renames without replacing and then flushes the folder. Failures of
 * these file operations become QZSQLiteDatabaseError with code -1, so isDamage and isBusy are
 * false for them.
 */
#include "QZSQLiteDatabaseFile.h"

#include <QFile>
#include <QFileInfo>

#include <BaseDatabase/BaseDatabaseDiagnostics.h>
#include <BaseDatabase/QZSQLiteDatabaseError.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The companions that SQLite pairs with a database file by name.
const std::array<QString, 3> companionSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"),
                                                  QStringLiteral("-journal")};

// Used both to skip absent files and to decide whether a destination name is taken.
bool entryExists(const QString &path)
{
    // A dangling symbolic link is still an entry that SQLite would trip over.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// The stamp is the clock's raw count: with the tests' fixed time of 1'700'000'000.25 s it reads
// 1700000000250000. If that name or any suffixed form of it exists, the loop tries "-1", "-2" and
// so on. Checking the companions too keeps a new set from landing beside another set's leftover
// log.
QString freeDestination(const QString &path, const QString &label, QZDate date)
{
    const QString base = path + u'.' + label + u'-' + QString::number(date.time_since_epoch().count());
    QString candidate = base;
    for (int attempt = 1; std::any_of(companionSuffixes.begin(), companionSuffixes.end(),
                                      [&candidate](const QString &suffix) { return entryExists(candidate + suffix); })
                          || entryExists(candidate);
         ++attempt)
        candidate = base + u'-' + QString::number(attempt);
    return candidate;
}

void move(const QString &from, const QString &to, const QString &logicalName)
{
    QFile file(from);
    if (!file.rename(to)) {
        throw QZSQLiteDatabaseError(
            -1, -1, QStringLiteral("could not move %1 to %2: %3").arg(from, to, file.errorString()), logicalName);
    }
}

QZSQLiteDatabaseError systemFailure(const QString &what, const QString &path, int error, const QString &logicalName)
{
    return QZSQLiteDatabaseError(
        -1, -1, QStringLiteral("could not %1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error))),
        logicalName);
}

// Works on the entry itself, so a symbolic link is removed rather than followed. ENOENT counts as
// success, which lets a missing companion pass.
void removeEntry(const QString &path, const QString &logicalName)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw systemFailure(QStringLiteral("remove"), path, errno, logicalName);
}

} // namespace

namespace QZSQLiteDatabaseFile {

void remove(const QString &path, const QString &logicalName)
{
    // The main file goes last, so a failure part-way leaves the database file with its old log
    // rather than a stray log that a fresh database at this path would pick up.
    for (const QString &suffix : companionSuffixes)
        removeEntry(path + suffix, logicalName);
    removeEntry(path, logicalName);
}

void moveIntoPlace(const QString &path, const QString &destination, const QString &logicalName)
{
    // RENAME_NOREPLACE makes the kernel refuse an existing destination within the rename itself,
    // so no other file can slip in between a check and the move.
    if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD, QFile::encodeName(destination).constData(),
                    RENAME_NOREPLACE)
        != 0)
        throw systemFailure(QStringLiteral("move into place"), destination, errno, logicalName);
    const QString folder = QFileInfo(destination).absolutePath();
    // A rename is recorded in the folder's entries, so the folder itself is what has to be
    // flushed.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        throw systemFailure(QStringLiteral("open"), folder, errno, logicalName);
    const int synced = ::fsync(descriptor);
    // errno is saved before close, which may overwrite it.
    const int syncError = errno;
    ::close(descriptor);
    if (synced != 0)
        throw systemFailure(QStringLiteral("flush"), folder, syncError, logicalName);
}

std::optional<QString> isolate(const QString &path, const QString &logicalName, const QString &label,
                               const std::function<QZDate()> &now, const QZDiagnosticRecorder &diagnostics)
{
    // The name is fixed before anything moves, so the main file and its companions share one base
    // name.
    const QString destination = freeDestination(path, label, now());
    std::optional<QString> movedTo;
    // Companions are still moved when the main file is missing, but then nothing is returned.
    if (entryExists(path)) {
        move(path, destination, logicalName);
        movedTo = destination;
    }
    for (const QString &suffix : companionSuffixes) {
        if (entryExists(path + suffix))
            move(path + suffix, destination + suffix, logicalName);
    }

    // The event is recorded even when nothing was moved.
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::degraded;
    event.category = BaseDatabase::diagnosticCategory();
    event.name = QStringLiteral("database.isolated");
    event.fields.insert(QStringLiteral("database"), QZDiagnosticFieldValue::text(logicalName));
    event.fields.insert(QStringLiteral("label"), QZDiagnosticFieldValue::text(label));
    diagnostics.record(event);
    return movedTo;
}

} // namespace QZSQLiteDatabaseFile
