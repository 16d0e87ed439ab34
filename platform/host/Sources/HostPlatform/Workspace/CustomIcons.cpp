#include "CustomIcons.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/Workspace/ApplicationBundle.h>
#include <HostPlatform/Workspace/FinderInfo.h>
#include <HostPlatform/Workspace/WorkspaceError.h>

namespace HostPlatform::CustomIcons {

QString iconFilePath(const QString &folder)
{
    return folder + QLatin1Char('/') + QLatin1String(iconFileName);
}

bool setIcon(const QByteArray &picture, const QString &folder)
{
    if (picture.isEmpty() || !QFileInfo(folder).isDir()) {
        return false;
    }
    try {
        // The picture first: a flag never points at a missing or half-written file.
        writeFileInsideFolder(folder, QLatin1String(iconFileName), picture);
        FinderInfo::setCustomIcon(folder, true);
        return true;
    } catch (const AtomicFileError &) {
        return false;
    } catch (const WorkspaceError &) {
        return false;
    }
}

bool clearIcon(const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    try {
        FinderInfo::setCustomIcon(folder, false);
    } catch (const WorkspaceError &) {
        return false;
    }
    QFile::remove(iconFilePath(folder));
    return !QFileInfo::exists(iconFilePath(folder));
}

std::optional<QString> iconFileLink(const QString &folder)
{
    char link[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(iconFilePath(folder)).constData(), link, sizeof link);
    if (length < 0 || length == ssize_t(sizeof link))
        return std::nullopt;
    return QFile::decodeName(QByteArray(link, length));
}

bool restoreIconFileLink(const QString &folder, const QString &link, bool customIcon)
{
    const int opened = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        return false;
    // Taken away and made again rather than replaced whole: the link is never read through here, and a restore cut
    // short is made again from the journal that still holds it.
    const bool linked = (::unlinkat(opened, iconFileName, 0) == 0 || errno == ENOENT)
                        && ::symlinkat(QFile::encodeName(link).constData(), opened, iconFileName) == 0;
    ::close(opened);
    if (!linked)
        return false;
    try {
        FinderInfo::setCustomIcon(folder, customIcon);
        return true;
    } catch (const WorkspaceError &) {
        return false;
    }
}

bool hasCustomIcon(const QString &path)
{
    return FinderInfo::hasCustomIcon(path);
}

QString shownIconFile(const QString &path)
{
    if (QFileInfo(path).isDir() && FinderInfo::hasCustomIcon(path) && QFileInfo::exists(iconFilePath(path))) {
        return iconFilePath(path);
    }
    const std::optional<ApplicationBundle> bundle = ApplicationBundle::read(path);
    return bundle ? bundle->iconFilePath : QString();
}

} // namespace HostPlatform::CustomIcons
