#include "CustomIcons.h"

#include <QFile>
#include <QFileInfo>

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
        writeFileAtomically(iconFilePath(folder), picture);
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
