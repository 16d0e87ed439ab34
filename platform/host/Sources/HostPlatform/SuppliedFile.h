#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <sys/stat.h>

namespace HostPlatform {

// Why a file from outside could not be read.
class SuppliedFileError : public std::runtime_error
{
public:
    enum class Kind {
        missing,
        // A folder, device, pipe or socket: reading one would fail, never end or block.
        notARegularFile,
        tooLarge,
        unreadable,
    };

    SuppliedFileError(Kind kind, const QString &path, const QString &detail);

    Kind kind() const { return m_kind; }
    const QString &path() const { return m_path; }
    const QString &detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_path;
    QString m_detail;
};

// The most a supplied file of each kind may hold. Real Info.plists and preference domains are kilobytes, real icon
// files a few megabytes.
struct SuppliedFileLimits
{
    static constexpr qsizetype propertyList = 8 * 1024 * 1024;
    static constexpr qsizetype image = 32 * 1024 * 1024;
};

// A file that a bundle or the user supplies (an Info.plist, an icon, a preference domain), read whole. Whoever made
// the file chose what it is: a link to "/dev/zero" or a named pipe must neither hang the reader nor exhaust its
// memory. The file is opened without blocking, only a regular file is read, and no more than `maximumBytes`.
struct SuppliedFile
{
    QByteArray bytes;
    // The attributes of the file that was read, from the open descriptor.
    struct stat status;
    // The path named a symbolic link, which was followed to a regular file.
    bool throughLink = false;
    // No part of the path below the open folder was a symbolic link (read through readAt only).
    bool linkFree = false;

    // Throws SuppliedFileError.
    static SuppliedFile read(const QString &path, qsizetype maximumBytes);
    // The same for a path relative to an open folder, which spares the look-up of the folder's own path, and tells
    // whether any part of that path is a link.
    static SuppliedFile readAt(int folderDescriptor, const QString &relativePath, qsizetype maximumBytes);
    // The same with the path already in the file system's encoding and terminated.
    static SuppliedFile readAt(int folderDescriptor, const char *relativePath, qsizetype maximumBytes);

private:
    static SuppliedFile readOpened(int folderDescriptor, const char *name, qsizetype maximumBytes, bool tellLinks);
};

} // namespace HostPlatform
