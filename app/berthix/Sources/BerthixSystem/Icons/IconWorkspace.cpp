#include "IconWorkspace.h"

#include <HostPaths/HostPaths.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <HostPlatform/Workspace/RunningApplicationRegistry.h>
#include <HostPlatform/Workspace/WorkspaceError.h>

#include <BerthixSystem/Icons/IconImages.h>
#include <BerthixSystem/Icons/IconPlaceholders.h>

namespace BerthixSystem::IconWorkspace {

QImage iconForFile(const QString &path)
{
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
    const std::optional<QByteArray> picture = IconImages::icnsRepresentation(*image);
    return picture && HostPlatform::CustomIcons::setIcon(*picture, path);
}

bool hasCustomIcon(const QString &path)
{
    return HostPlatform::CustomIcons::hasCustomIcon(path);
}

QList<HostPlatform::RunningApplication> runningApplications()
{
    try {
        return HostPlatform::RunningApplicationRegistry(HostPaths::processDefault()).applications();
    } catch (const HostPlatform::WorkspaceError &) {
        return {};
    }
}

std::optional<QImage> iconOf(const HostPlatform::RunningApplication &application)
{
    if (application.iconPath.isEmpty())
        return std::nullopt;
    return IconImages::load(application.iconPath);
}

} // namespace BerthixSystem::IconWorkspace
