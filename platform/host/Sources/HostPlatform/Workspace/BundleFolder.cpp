/*
 * Opens a bundle folder as a directory descriptor, following links at the path. The folder is
 * accepted only when Contents/Info.plist under that descriptor is a regular file. The object owns
 * the descriptor: it closes it when destroyed and hands it over on a move.
 */
#include "BundleFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <HostPlatform/SystemError.h>
#include <HostPlatform/Workspace/WorkspaceError.h>

namespace HostPlatform {

namespace {

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw WorkspaceError(WorkspaceError::Kind::notApplicationBundle,
                         QStringLiteral("%1 is no application bundle: %2").arg(path, reason));
}

} // namespace

BundleFolder BundleFolder::open(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        refuse(path, systemErrorText(errno));
    // Built before the checks, so a refusal that throws still closes the descriptor.
    BundleFolder folder(descriptor, path);
    // Asked of the open folder, not of the path: the folder that passes is the one written.
    struct stat info
    {
    };
    // AT_SYMLINK_NOFOLLOW: a link standing as Info.plist does not pass as a regular file.
    if (::fstatat(descriptor, "Contents/Info.plist", &info, AT_SYMLINK_NOFOLLOW) != 0)
        refuse(path, QStringLiteral("Contents/Info.plist: ") + systemErrorText(errno));
    if (!S_ISREG(info.st_mode))
        refuse(path, QStringLiteral("Contents/Info.plist is no regular file"));
    return folder;
}

BundleFolder::BundleFolder(int descriptor, QString path)
    : m_descriptor(descriptor)
    , m_path(std::move(path))
{
}

BundleFolder::~BundleFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

BundleFolder::BundleFolder(BundleFolder &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_path(std::move(other.m_path))
{
}

} // namespace HostPlatform
