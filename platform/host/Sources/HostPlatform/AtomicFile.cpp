#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <HostPlatform/SystemError.h>

namespace HostPlatform {

AtomicFileError::AtomicFileError(const QString &path, const QString &detail)
    : std::runtime_error(QString(path + QStringLiteral(": ") + detail).toStdString())
    , m_path(path)
    , m_detail(detail)
{
}

namespace {

class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1)
        : m_descriptor(descriptor)
    {
    }
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_descriptor; }
    void reset(int descriptor)
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = descriptor;
    }

private:
    int m_descriptor;
};

// Temporary files are named "<file>.tmp-<random>" beside the file. A writer holds an exclusive flock on its own
// temporary file for as long as the file has a name, so a named one that nobody holds was left by a killed write.
QString temporaryPrefix(const QString &target)
{
    return QFileInfo(target).fileName() + QStringLiteral(".tmp-");
}

// The temporary files that a folder held when this process first wrote into it, by folder. A write of this process
// names its temporary file only while it runs, so what a killed write left was there before (one that another process
// leaves later is the next process's to remove): each folder is read once per process, not before every write, which
// made many writes into one folder (a thumbnail per application) quadratic in the folder's size.
class LeftoverTemporaries
{
public:
    static LeftoverTemporaries &shared()
    {
        // Never destroyed: a thread may still write while the process ends.
        static auto *leftovers = new LeftoverTemporaries;
        return *leftovers;
    }

    // Removes the target's temporary files that no writer holds; one that a writer still holds stays a candidate.
    void removeAbandoned(const QString &target)
    {
        const QByteArray folderName = QFile::encodeName(QFileInfo(target).absolutePath());
        const QByteArray prefix = QFile::encodeName(temporaryPrefix(target));
        const std::lock_guard lock(m_mutex);
        auto found = m_byFolder.find(folderName);
        if (found == m_byFolder.end()) {
            // A folder that cannot be read now is read again by the next write.
            std::optional<QList<QByteArray>> names = temporariesIn(folderName);
            if (!names)
                return;
            found = m_byFolder.insert(folderName, std::move(*names));
        }
        QList<QByteArray> &names = found.value();
        names.removeIf([&](const QByteArray &name) {
            if (!name.startsWith(prefix))
                return false;
            const QByteArray path = folderName + '/' + name;
            const Descriptor leftover(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (leftover.get() < 0)
                return errno == ENOENT;
            return ::flock(leftover.get(), LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0;
        });
    }

private:
    // Without sorting or pattern matching: a folder may hold tens of thousands of files.
    static std::optional<QList<QByteArray>> temporariesIn(const QByteArray &folderName)
    {
        const std::unique_ptr<DIR, int (*)(DIR *)> folder(::opendir(folderName.constData()), &::closedir);
        if (!folder)
            return std::nullopt;
        QList<QByteArray> names;
        while (const dirent *entry = ::readdir(folder.get())) {
            if (std::strstr(entry->d_name, ".tmp-"))
                names.append(QByteArray(entry->d_name));
        }
        return names;
    }

    std::mutex m_mutex;
    QHash<QByteArray, QList<QByteArray>> m_byFolder;
};

void writeAll(int descriptor, const QByteArray &bytes, const QString &path)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw AtomicFileError(path, systemErrorText(errno));
        written += count;
    }
    if (::fsync(descriptor) != 0)
        throw AtomicFileError(path, systemErrorText(errno));
}

// A new file keeps the permissions of the one it replaces; a first one is created with the usual ones, which the
// kernel narrows by the umask. The umask is never read here: it belongs to the whole process, and reading it means
// setting it, which would race with files other threads create meanwhile.
std::optional<mode_t> existingPermissions(const QString &target)
{
    struct stat existing
    {
    };
    if (::stat(QFile::encodeName(target).constData(), &existing) != 0)
        return std::nullopt;
    return existing.st_mode & 07777;
}

void syncDirectory(const QString &directory)
{
    const Descriptor folder(::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        throw AtomicFileError(directory, systemErrorText(errno));
    if (::fsync(folder.get()) != 0)
        throw AtomicFileError(directory, systemErrorText(errno));
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    const QString target =
        info.isSymLink() ? info.absoluteDir().absoluteFilePath(info.symLinkTarget()) : info.absoluteFilePath();
    const QString directory = QFileInfo(target).absolutePath();
    if (QFileInfo(target).isDir())
        throw AtomicFileError(path, systemErrorText(EISDIR));
    LeftoverTemporaries::shared().removeAbandoned(target);

    // The bytes go to a file without a name where the file system offers one: a write killed before the rename
    // then leaves nothing behind. Elsewhere the temporary file is named, and locked, from the start.
    const QString temporary =
        directory + u'/' + temporaryPrefix(target) + QString::number(QRandomGenerator::system()->generate64(), 36);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const std::optional<mode_t> permissions = existingPermissions(target);
    // Where a file is replaced, the new one is the user's alone until it has the old one's permissions.
    const mode_t creationMode = permissions ? 0600 : 0666;
    bool named = false;
    Descriptor file(::open(QFile::encodeName(directory).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, creationMode));
    if (file.get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        file.reset(
            ::open(temporaryName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, creationMode));
        named = true;
    }
    if (file.get() < 0)
        throw AtomicFileError(path, systemErrorText(errno));
    try {
        if (::flock(file.get(), LOCK_EX) != 0)
            throw AtomicFileError(path, systemErrorText(errno));
        if (permissions)
            ::fchmod(file.get(), *permissions);
        writeAll(file.get(), bytes, path);
        const QByteArray descriptorPath = "/proc/self/fd/" + QByteArray::number(file.get());
        if (!named
            && ::linkat(AT_FDCWD, descriptorPath.constData(), AT_FDCWD, temporaryName.constData(), AT_SYMLINK_FOLLOW)
                   != 0)
            throw AtomicFileError(path, systemErrorText(errno));
        named = true;
        if (::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0)
            throw AtomicFileError(path, systemErrorText(errno));
    } catch (const AtomicFileError &) {
        if (named)
            ::unlink(temporaryName.constData());
        throw;
    }
    syncDirectory(directory);
}

} // namespace HostPlatform
