#include "FinderInfo.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

#include <HostPlatform/SystemError.h>
#include <HostPlatform/Workspace/WorkspaceError.h>

namespace HostPlatform::FinderInfo {

namespace {

using Bytes = std::array<unsigned char, attributeSize>;

// Returns the number of bytes read (zero-filled beyond), or -1 with errno set.
ssize_t readInfo(const QByteArray &path, Bytes &bytes)
{
    bytes.fill(0);
    return ::getxattr(path.constData(), attributeName, bytes.data(), bytes.size());
}

} // namespace

bool hasCustomIcon(const QString &path)
{
    Bytes bytes;
    const ssize_t read = readInfo(QFile::encodeName(path), bytes);
    return read >= flagsHighByte + 2 && (bytes[flagsHighByte] & customIconBit) != 0;
}

void setCustomIcon(const QString &path, bool customIcon)
{
    const QByteArray encoded = QFile::encodeName(path);
    Bytes bytes;
    if (readInfo(encoded, bytes) < 0 && errno != ENODATA) {
        // An attribute longer than the Finder's 32 bytes is not Finder information we understand; start afresh.
        if (errno != ERANGE) {
            throw WorkspaceError(
                WorkspaceError::Kind::attributeAccessFailed,
                QStringLiteral("cannot read Finder information of %1: %2").arg(path, systemErrorText(errno)));
        }
        bytes.fill(0);
    }
    if (customIcon) {
        bytes[flagsHighByte] |= customIconBit;
    } else {
        bytes[flagsHighByte] &= static_cast<unsigned char>(~customIconBit);
    }
    const bool empty = std::all_of(bytes.begin(), bytes.end(), [](unsigned char byte) { return byte == 0; });
    const int result = empty ? ::removexattr(encoded.constData(), attributeName)
                             : ::setxattr(encoded.constData(), attributeName, bytes.data(), bytes.size(), 0);
    if (result != 0 && !(empty && errno == ENODATA)) {
        throw WorkspaceError(
            WorkspaceError::Kind::attributeAccessFailed,
            QStringLiteral("cannot write Finder information of %1: %2").arg(path, systemErrorText(errno)));
    }
}

} // namespace HostPlatform::FinderInfo
