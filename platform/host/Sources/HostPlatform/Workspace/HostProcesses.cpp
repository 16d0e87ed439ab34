/*
 * Reads the Linux process table under /proc to describe live processes by identifier, executable
 * path, owner and start time. inspect combines the state and start time parsed from the stat file
 * with the exe link and the owner of the /proc/<pid> folder. inRoot passes every numeric /proc
 * entry through inspect and keeps those whose executable lies under a canonical root. isRunning
 * rechecks only the stat file, so a caller that stored a start time can tell whether that same
 * process still runs.
 */
#include "HostProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace HostPlatform {

QString HostProcess::name() const
{
    // Only the last path component, e.g. /opt/x/bin/Finder gives Finder.
    return QFileInfo(executablePath).fileName();
}

namespace HostProcesses {

namespace {

QString procPath(pid_t pid, const char *entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

// Field 22 of /proc/<pid>/stat; the fields are counted after the command name, which may hold spaces and brackets.
std::optional<quint64> startTimeOf(pid_t pid, char &state)
{
    QFile stat(procPath(pid, "stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray line = stat.readAll();
    // The last ')' ends the command name even when the name itself contains ')'.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    // Skipping ')' and the following space leaves the state letter as the first field.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // After the name: state is field 3, start time field 22, so indices 0 and 19 here.
    if (fields.size() < 20 || fields.at(0).isEmpty()) {
        return std::nullopt;
    }
    state = fields.at(0).at(0);
    bool ok = false;
    const quint64 start = fields.at(19).toULongLong(&ok);
    return ok ? std::optional<quint64>(start) : std::nullopt;
}

} // namespace

std::optional<HostProcess> inspect(pid_t pid)
{
    if (pid <= 0) {
        return std::nullopt;
    }
    char state = 0;
    const std::optional<quint64> start = startTimeOf(pid, state);
    // Zombie (Z) and dead (X) processes are treated as absent.
    if (!start || state == 'Z' || state == 'X') {
        return std::nullopt;
    }
    // An exe link that cannot be read gives an empty string, and then no process.
    const QString executable = QFile::symLinkTarget(procPath(pid, "exe"));
    if (executable.isEmpty()) {
        return std::nullopt;
    }
    struct stat info
    {
    };
    // The owner of the /proc/<pid> folder is taken as the process's user; an empty entry makes the
    // path /proc/<pid>/.
    if (::stat(QFile::encodeName(procPath(pid, "")).constData(), &info) != 0) {
        return std::nullopt;
    }
    return HostProcess{pid, executable, info.st_uid, *start};
}

QList<HostProcess> inRoot(const QString &root, const QString &name)
{
    // A root that does not exist canonicalizes to an empty path and yields no processes.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    QList<HostProcess> found;
    if (canonicalRoot.isEmpty()) {
        return found;
    }
    // The trailing slash keeps /a/root from matching executables under /a/root2.
    const QString prefix = canonicalRoot + QLatin1Char('/');
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        // Non-numeric entries such as self are skipped.
        const pid_t pid = static_cast<pid_t>(entry.toInt(&numeric));
        if (!numeric) {
            continue;
        }
        const std::optional<HostProcess> process = inspect(pid);
        if (process && process->executablePath.startsWith(prefix) && (name.isEmpty() || process->name() == name)) {
            found.append(*process);
        }
    }
    return found;
}

bool isRunning(pid_t pid, quint64 startTime)
{
    char state = 0;
    const std::optional<quint64> start = startTimeOf(pid, state);
    // A different start time means the identifier now belongs to a later process.
    return start && *start == startTime && state != 'Z' && state != 'X';
}

} // namespace HostProcesses

} // namespace HostPlatform
