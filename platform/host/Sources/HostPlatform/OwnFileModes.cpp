#include "OwnFileModes.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace HostPlatform {

namespace {

// The umask as the kernel reports it. Setting the umask is the only other way to read it, and that would race with
// files other threads create meanwhile.
std::optional<mode_t> processUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (!line.startsWith("Umask:"))
            continue;
        bool ok = false;
        const uint value = line.mid(qstrlen("Umask:")).trimmed().toUInt(&ok, 8);
        return ok && value <= 0777 ? std::optional<mode_t>(value) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

void narrowToUmask(const QString &path)
{
    // Without the umask there is nothing sure to narrow to; the permissions stay as they are. The program never sets
    // it, so one read serves every folder and database a start narrows.
    static const std::optional<mode_t> mask = processUmask();
    if (!mask)
        return;
    // A descriptor that names what stands at the path, a link included, without opening it: the permissions read and
    // the ones changed are the same file's, whatever is put at the path meanwhile, and closing it releases no lock
    // the program holds on the file (SQLite's among them).
    const int entry = ::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (entry < 0)
        return;
    struct stat status
    {
    };
    if (::fstat(entry, &status) == 0 && (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode))
        && (status.st_mode & *mask) != 0) {
        // A descriptor opened this way cannot change permissions itself; its entry in /proc names the same file.
        const QByteArray opened = "/proc/self/fd/" + QByteArray::number(entry);
        ::chmod(opened.constData(), status.st_mode & 07777 & ~*mask);
    }
    ::close(entry);
}

bool makeOwnFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    narrowToUmask(path);
    return true;
}

} // namespace HostPlatform
