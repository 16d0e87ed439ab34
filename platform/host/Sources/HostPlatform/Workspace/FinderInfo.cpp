/*
 * Reads and changes the custom-icon flag inside the 32-byte Finder information extended attribute.
 * hasCustomIcon reads by path and treats a short or missing attribute as having no flag. The path
 * form of setCustomIcon opens the target and passes the descriptor to the descriptor form, which
 * does the read-modify-write. That form either removes the attribute when every byte ends up zero
 * or writes all 32 bytes back. Failures become WorkspaceError carrying the errno text.
 */
#include "FinderInfo.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <HostPlatform/SystemError.h>
#include <HostPlatform/Workspace/WorkspaceError.h>

namespace HostPlatform::FinderInfo {

namespace {

using Bytes = std::array<unsigned char, attributeSize>;

// Returns the number of bytes read (zero-filled beyond), or -1 with errno set.
ssize_t readInfo(const QByteArray &path, Bytes &bytes)
{
    // Zeroing first means bytes past a short attribute read as zero rather than as leftover stack
    // contents.
    bytes.fill(0);
    return ::getxattr(path.constData(), attributeName, bytes.data(), bytes.size());
}

WorkspaceError attributeError(const char *action, const QString &path)
{
    return WorkspaceError(WorkspaceError::Kind::attributeAccessFailed,
                          QStringLiteral("cannot %1 Finder information of %2: %3")
                              .arg(QLatin1String(action), path, systemErrorText(errno)));
}

} // namespace

bool hasCustomIcon(const QString &path)
{
    Bytes bytes;
    const ssize_t read = readInfo(QFile::encodeName(path), bytes);
    // Both bytes of the flags word must have been read: with flagsHighByte 8 that needs at least
    // 10 bytes, so a 9-byte attribute reports no icon, and a failed read's -1 fails as well.
    return read >= flagsHighByte + 2 && (bytes[flagsHighByte] & customIconBit) != 0;
}

void setCustomIcon(const QString &path, bool customIcon)
{
    // O_NONBLOCK keeps the open from waiting when the path names a FIFO, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        throw attributeError("open", path);
    try {
        setCustomIcon(descriptor, path, customIcon);
    } catch (const WorkspaceError &) {
        ::close(descriptor);
        // The descriptor is closed on the error path too before the same WorkspaceError is
        // rethrown.
        throw;
    }
    ::close(descriptor);
}

void setCustomIcon(int descriptor, const QString &path, bool customIcon)
{
    Bytes bytes;
    bytes.fill(0);
    // ENODATA means there is no attribute yet, so the all-zero bytes are the starting point.
    if (::fgetxattr(descriptor, attributeName, bytes.data(), bytes.size()) < 0 && errno != ENODATA) {
        // An attribute longer than the Finder's 32 bytes is not Finder information we understand; start afresh.
        if (errno != ERANGE)
            throw attributeError("read", path);
        bytes.fill(0);
    }
    if (customIcon) {
        bytes[flagsHighByte] |= customIconBit;
    } else {
        // Clearing keeps every other flag bit, e.g. 0x44 becomes 0x40.
        bytes[flagsHighByte] &= static_cast<unsigned char>(~customIconBit);
    }
    const bool empty = std::all_of(bytes.begin(), bytes.end(), [](unsigned char byte) { return byte == 0; });
    // All 32 bytes are written even when fewer were read, so a short attribute is padded to full
    // size.
    const int result = empty ? ::fremovexattr(descriptor, attributeName)
                             : ::fsetxattr(descriptor, attributeName, bytes.data(), bytes.size(), 0);
    // Removing an attribute that was never there fails with ENODATA; that counts as success
    // because the wanted end state already holds.
    if (result != 0 && !(empty && errno == ENODATA))
        throw attributeError("write", path);
}

} // namespace HostPlatform::FinderInfo
