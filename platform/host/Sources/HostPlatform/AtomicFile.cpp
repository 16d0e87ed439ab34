#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>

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
#include <utility>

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
    Descriptor(Descriptor &&other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor &operator=(Descriptor &&) = delete;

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
QByteArray temporaryPrefix(const QByteArray &name)
{
    return name + ".tmp-";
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

    // Removes the temporary files of `name` in the open folder that no writer holds; one that a writer still holds
    // stays a candidate. `folderKey` names the folder for this process.
    void removeAbandoned(int folder, const QByteArray &folderKey, const QByteArray &name)
    {
        const QByteArray prefix = temporaryPrefix(name);
        const std::lock_guard lock(m_mutex);
        auto found = m_byFolder.find(folderKey);
        if (found == m_byFolder.end()) {
            // A folder that cannot be read now is read again by the next write.
            std::optional<QList<QByteArray>> names = temporariesIn(folder);
            if (!names)
                return;
            found = m_byFolder.insert(folderKey, std::move(*names));
        }
        QList<QByteArray> &names = found.value();
        names.removeIf([&](const QByteArray &entry) {
            if (!entry.startsWith(prefix))
                return false;
            const Descriptor leftover(
                ::openat(folder, entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (leftover.get() < 0)
                return errno == ENOENT;
            return ::flock(leftover.get(), LOCK_EX | LOCK_NB) == 0 && ::unlinkat(folder, entry.constData(), 0) == 0;
        });
    }

private:
    // Without sorting or pattern matching: a folder may hold tens of thousands of files.
    static std::optional<QList<QByteArray>> temporariesIn(int folder)
    {
        // A descriptor of its own, so that reading the folder moves no offset the writer shares.
        const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listing < 0)
            return std::nullopt;
        const std::unique_ptr<DIR, int (*)(DIR *)> entries(::fdopendir(listing), &::closedir);
        if (!entries) {
            ::close(listing);
            return std::nullopt;
        }
        QList<QByteArray> names;
        while (const dirent *entry = ::readdir(entries.get())) {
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

// The file to write, as its folder (open, so that nothing can swap a folder of the path while the write runs) and its
// name there.
struct Placement
{
    Descriptor folder;
    // The folder's path: what the error of a failed folder flush names, and the key of its leftover temporaries.
    QString folderPath;
    QByteArray name;
};

Descriptor openFolder(const QString &folder, const QString &path)
{
    Descriptor opened(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.get() < 0)
        throw AtomicFileError(path, systemErrorText(errno));
    return opened;
}

// The file a chain of links at `path` ends at; `path` itself when no link stands there.
QString linkedFile(const QString &path)
{
    // The system's own limit on links followed in one lookup.
    constexpr int mostLinks = 40;
    QString current = QFileInfo(path).absoluteFilePath();
    for (int followed = 0; followed <= mostLinks; ++followed) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    throw AtomicFileError(path, systemErrorText(ELOOP));
}

// The new file is made without a name where the file system offers that, so that a write killed before the rename
// leaves nothing behind; elsewhere it is named, and locked, from the start. The rename replaces whatever has the name,
// a link included, without following it. A file kept with the old permissions is the user's alone until it has them;
// any other is created with the usual ones, which the kernel narrows by the umask. The umask is never read here: it
// belongs to the whole process, and reading it means setting it, which would race with files other threads create
// meanwhile.
void replaceInFolder(const Placement &place, const QByteArray &bytes, bool keepPermissions, const QString &path)
{
    const int folder = place.folder.get();
    struct stat existing
    {
    };
    const bool exists = ::fstatat(folder, place.name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw AtomicFileError(path, systemErrorText(EISDIR));
    LeftoverTemporaries::shared().removeAbandoned(folder, QFile::encodeName(place.folderPath), place.name);

    const std::optional<mode_t> permissions = keepPermissions && exists && S_ISREG(existing.st_mode)
                                                  ? std::optional<mode_t>(existing.st_mode & 07777)
                                                  : std::nullopt;
    const mode_t creationMode = permissions ? 0600 : 0666;
    const QByteArray temporaryName =
        temporaryPrefix(place.name) + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    bool named = false;
    Descriptor file(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, creationMode));
    if (file.get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        file.reset(::openat(folder, temporaryName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC,
                            creationMode));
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
            && ::linkat(AT_FDCWD, descriptorPath.constData(), folder, temporaryName.constData(), AT_SYMLINK_FOLLOW)
                   != 0)
            throw AtomicFileError(path, systemErrorText(errno));
        named = true;
        if (::renameat(folder, temporaryName.constData(), folder, place.name.constData()) != 0)
            throw AtomicFileError(path, systemErrorText(errno));
    } catch (const AtomicFileError &) {
        if (named)
            ::unlinkat(folder, temporaryName.constData(), 0);
        throw;
    }
    if (::fsync(folder) != 0)
        throw AtomicFileError(place.folderPath, systemErrorText(errno));
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes, AtomicWriteOptions options)
{
    const QFileInfo target(options.followLink ? linkedFile(path) : QFileInfo(path).absoluteFilePath());
    const QString folder = target.absolutePath();
    const Placement place{openFolder(folder, path), folder, QFile::encodeName(target.fileName())};
    replaceInFolder(place, bytes, options.keepPermissions, path);
}

void writeFileInsideFolder(const QString &folder, const QString &relativePath, const QByteArray &bytes)
{
    const Descriptor opened = openFolder(folder, folder + u'/' + relativePath);
    writeFileInsideOpenFolder(opened.get(), QFileInfo(folder).absoluteFilePath(), relativePath, bytes);
}

void writeFileInsideOpenFolder(int folder, const QString &folderPath, const QString &relativePath,
                               const QByteArray &bytes)
{
    const QString path = folderPath + u'/' + relativePath;
    QStringList components = relativePath.split(u'/', Qt::SkipEmptyParts);
    components.removeAll(QStringLiteral("."));
    if (components.isEmpty() || components.contains(QStringLiteral("..")))
        throw AtomicFileError(path, systemErrorText(EINVAL));
    const QByteArray name = QFile::encodeName(components.takeLast());

    Descriptor current(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (current.get() < 0)
        throw AtomicFileError(path, systemErrorText(errno));
    QString currentPath = folderPath;
    for (const QString &component : std::as_const(components)) {
        const int next = ::openat(current.get(), QFile::encodeName(component).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            throw AtomicFileError(path, systemErrorText(errno));
        current.reset(next);
        currentPath += u'/' + component;
    }
    const Placement place{std::move(current), currentPath, name};
    replaceInFolder(place, bytes, false, path);
}

} // namespace HostPlatform
