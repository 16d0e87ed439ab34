/*
 * Wraps the host's custom-icon and running-application services, turning the files they name into
 * images through IconImages so each is decoded within bounds. Reads fall back to the generic
 * application icon where a picture must be given, or to absent where one may be missing. Writes
 * encode an image as an Apple icon picture before handing it to the host.
 */
#include "IconWorkspace.h"

#include <HostPaths/HostPaths.h>
#include <HostPlatform/FileStamp.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <HostPlatform/Workspace/RunningApplicationRegistry.h>
#include <HostPlatform/Workspace/WorkspaceError.h>

#include <BerthixSystem/Icons/IconImages.h>
#include <BerthixSystem/Icons/IconPlaceholders.h>

namespace BerthixSystem::IconWorkspace {

QImage iconForFile(const QString &path)
{
    // An empty path means the workspace names no file for the item; a named file that fails to
    // decode falls through to the generic icon just the same.
    const QString shown = HostPlatform::CustomIcons::shownIconFile(path);
    if (!shown.isEmpty()) {
        if (const std::optional<QImage> image = IconImages::load(shown))
            return *image;
    }
    return IconPlaceholders::genericApplicationIcon();
}

bool setIcon(const std::optional<QImage> &image, const QString &path)
{
    if (!image)
        return HostPlatform::CustomIcons::clearIcon(path);
    const std::optional<QByteArray> picture = storedPicture(*image);
    // An image that cannot be encoded fails before the host is called, so the folder's icon is
    // left as it was.
    return picture && setStoredPicture(*picture, path);
}

bool acceptsCustomIcon(const QString &path)
{
    return HostPlatform::CustomIcons::acceptsCustomIcon(path);
}

std::optional<QString> iconFileLink(const QString &path)
{
    return HostPlatform::CustomIcons::iconFileLink(path);
}

bool restoreIconFileLink(const QString &link, bool customIcon, const QString &path)
{
    return HostPlatform::CustomIcons::restoreIconFileLink(path, link, customIcon);
}

std::optional<QByteArray> iconFileContents(const QString &path)
{
    return HostPlatform::CustomIcons::iconFileContents(path);
}

bool restoreIconFile(const QByteArray &contents, bool customIcon, const QString &path)
{
    return HostPlatform::CustomIcons::restoreIconFile(path, contents, customIcon);
}

std::optional<QByteArray> storedPicture(const QImage &image)
{
    return IconImages::icnsRepresentation(image);
}

bool setStoredPicture(const QByteArray &picture, const QString &path)
{
    return HostPlatform::CustomIcons::setIcon(picture, path);
}

QImage iconForStoredPicture(const QByteArray &picture)
{
    return IconImages::load(picture).value_or(IconPlaceholders::genericApplicationIcon());
}

BerthixIconFileState iconFileState(const QString &path)
{
    const QString shown = HostPlatform::CustomIcons::shownIconFile(path);
    // The shown file's stamp is only asked for when a file is shown; the icon file's stamp is
    // asked for in every case.
    return {.customIcon = hasCustomIcon(path),
            .shownFile = shown,
            .stamp = shown.isEmpty() ? std::nullopt : HostPlatform::FileStamp::of(shown),
            .iconFile = HostPlatform::FileStamp::of(HostPlatform::CustomIcons::iconFilePath(path))};
}

bool hasCustomIcon(const QString &path)
{
    return HostPlatform::CustomIcons::hasCustomIcon(path);
}

QList<HostPlatform::RunningApplication> runningApplications()
{
    // The registry is built anew for the process's default host paths on each call; a
    // WorkspaceError while reading it becomes an empty list.
    try {
        return HostPlatform::RunningApplicationRegistry(HostPaths::processDefault()).applications();
    } catch (const HostPlatform::WorkspaceError &) {
        return {};
    }
}

std::optional<QImage> iconOf(const HostPlatform::RunningApplication &application)
{
    // An empty icon path means the application shows no icon, so load() is never asked to read an
    // empty path.
    if (application.iconPath.isEmpty())
        return std::nullopt;
    return IconImages::load(application.iconPath);
}

} // namespace BerthixSystem::IconWorkspace
