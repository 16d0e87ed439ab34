#include "SuppliedFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <HostPlatform/SystemError.h>

namespace HostPlatform {

SuppliedFileError::SuppliedFileError(Kind kind, const QString &path, const QString &detail)
    : std::runtime_error(QString(path + QStringLiteral(": ") + detail).toStdString())
    , m_kind(kind)
    , m_path(path)
    , m_detail(detail)
{
}

namespace {

class Descriptor
{
public:
    explicit Descriptor(int descriptor)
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

private:
    int m_descriptor;
};

int openWithoutBlocking(int folder, const char *name, int extraFlags)
{
    int descriptor = -1;
    do {
        // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer.
        descriptor = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Opens the path only when none of its parts below the folder is a symbolic link: one look-up that tells the caller
// the path is canonical below the folder. -1 with errno set otherwise (ELOOP for a link, ENOSYS where the kernel has
// no such open).
int openWithoutLinks(int folder, const char *name)
{
    open_how how{};
    how.flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    int descriptor = -1;
    do {
        descriptor = int(::syscall(SYS_openat2, folder, name, &how, sizeof how));
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

SuppliedFileError::Kind kindOfOpenError(int error)
{
    return error == ENOENT || error == ENOTDIR ? SuppliedFileError::Kind::missing : SuppliedFileError::Kind::unreadable;
}

QString limitText(qsizetype maximumBytes)
{
    return QStringLiteral("the file is larger than %1 bytes").arg(maximumBytes);
}

} // namespace

SuppliedFile SuppliedFile::read(const QString &path, qsizetype maximumBytes)
{
    return readOpened(AT_FDCWD, QFile::encodeName(path).constData(), maximumBytes, false);
}

SuppliedFile SuppliedFile::readAt(int folderDescriptor, const QString &relativePath, qsizetype maximumBytes)
{
    return readAt(folderDescriptor, QFile::encodeName(relativePath).constData(), maximumBytes);
}

SuppliedFile SuppliedFile::readAt(int folderDescriptor, const char *name, qsizetype maximumBytes)
{
    return readOpened(folderDescriptor, name, maximumBytes, true);
}

SuppliedFile SuppliedFile::readOpened(int folderDescriptor, const char *name, qsizetype maximumBytes, bool tellLinks)
{
    const auto path = [name] { return QFile::decodeName(QByteArray(name)); };
    SuppliedFile file{};
    int opened = tellLinks ? openWithoutLinks(folderDescriptor, name) : -1;
    file.linkFree = opened >= 0;
    // A part that is missing is missing whichever way the path is looked up.
    const bool missing = tellLinks && !file.linkFree && (errno == ENOENT || errno == ENOTDIR);
    // Opened without following a link first, so that the caller learns whether the path was one.
    if (!file.linkFree && !missing)
        opened = openWithoutBlocking(folderDescriptor, name, O_NOFOLLOW);
    if (opened < 0 && errno == ELOOP) {
        file.throughLink = true;
        opened = openWithoutBlocking(folderDescriptor, name, 0);
    }
    if (opened < 0) {
        const int error = errno;
        throw SuppliedFileError(kindOfOpenError(error), path(), systemErrorText(error));
    }
    const Descriptor descriptor(opened);
    if (::fstat(descriptor.get(), &file.status) != 0)
        throw SuppliedFileError(SuppliedFileError::Kind::unreadable, path(), systemErrorText(errno));
    if (!S_ISREG(file.status.st_mode))
        throw SuppliedFileError(SuppliedFileError::Kind::notARegularFile, path(), QStringLiteral("not a regular file"));
    if (file.status.st_size > maximumBytes)
        throw SuppliedFileError(SuppliedFileError::Kind::tooLarge, path(), limitText(maximumBytes));

    // One byte more than the file held when it was opened shows, in one read, that it has not grown since.
    file.bytes.resize(qsizetype(file.status.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == file.bytes.size()) {
            if (filled > maximumBytes)
                throw SuppliedFileError(SuppliedFileError::Kind::tooLarge, path(), limitText(maximumBytes));
            file.bytes.resize(std::min(filled * 2, maximumBytes + 1));
        }
        const ssize_t count = ::read(descriptor.get(), file.bytes.data() + filled, size_t(file.bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw SuppliedFileError(SuppliedFileError::Kind::unreadable, path(), systemErrorText(errno));
        if (count == 0)
            break;
        filled += count;
        // A regular file that answers with less than was asked for, after exactly the size it had when it was
        // opened, is at its end: no second read to hear so.
        if (filled < file.bytes.size() && filled == qsizetype(file.status.st_size))
            break;
    }
    if (filled > maximumBytes)
        throw SuppliedFileError(SuppliedFileError::Kind::tooLarge, path(), limitText(maximumBytes));
    file.bytes.truncate(filled);
    return file;
}

} // namespace HostPlatform
