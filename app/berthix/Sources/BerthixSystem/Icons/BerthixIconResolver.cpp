/*
 * Picks the picture for an application. icon() first loads the configured icon file through
 * image() when fileBackedOverridePath accepts it as an override, else falls back to defaultIcon.
 * That one returns the question-mark placeholder for a missing bundle, else a matching running
 * instance's icon, else the workspace's file icon for the bundle.
 */
#include "BerthixIconResolver.h"

#include <QFileInfo>

#include <BerthixDomain/DockApp.h>
#include <BerthixSystem/Icons/IconImages.h>
#include <BerthixSystem/Icons/IconPlaceholders.h>
#include <BerthixSystem/Icons/IconWorkspace.h>
#include <BerthixSystem/Icons/StandardizedPath.h>

using BerthixSystem::isPathInside;
using BerthixSystem::standardizedPath;
namespace IconImages = BerthixSystem::IconImages;
namespace IconPlaceholders = BerthixSystem::IconPlaceholders;
namespace IconWorkspace = BerthixSystem::IconWorkspace;

QImage BerthixIconResolver::icon(const BerthixDockApp &app)
{
    if (const std::optional<QImage> override = image(fileBackedOverridePath(app)))
        return *override;
    return defaultIcon(app);
}

std::optional<QString> BerthixIconResolver::fileBackedOverridePath(const BerthixDockApp &app)
{
    if (!app.iconPath())
        return std::nullopt;
    // With the bundle at /x/A.app, an icon path of /x/A.app/Contents/Resources/A.icns counts as
    // the bundle's own icon and gives absent; any path outside is returned as stored.
    const QString resources = standardizedPath(app.path()) + QStringLiteral("/Contents/Resources");
    if (isPathInside(*app.iconPath(), resources))
        return std::nullopt;
    return app.iconPath();
}

QImage BerthixIconResolver::defaultIcon(const BerthixDockApp &app)
{
    if (!QFileInfo::exists(app.path()))
        return IconPlaceholders::missingApplicationSymbol(app.name());

    const QString bundlePath = standardizedPath(app.path());
    // Only an instance with the same bundle identifier and the same standardised bundle path
    // counts, so another copy of the application elsewhere is skipped.
    for (const HostPlatform::RunningApplication &running : IconWorkspace::runningApplications()) {
        if (running.bundleIdentifier != app.bundleID() || running.bundlePath.isEmpty())
            continue;
        if (standardizedPath(running.bundlePath) != bundlePath)
            continue;
        if (const std::optional<QImage> shown = IconWorkspace::iconOf(running))
            return *shown;
        // Once the matching instance is found, a failed iconOf ends the search and the file icon
        // is used instead of trying further instances.
        break;
    }
    return IconWorkspace::iconForFile(app.path());
}

std::optional<QImage> BerthixIconResolver::image(const std::optional<QString> &path)
{
    if (!path)
        return std::nullopt;
    return IconImages::load(*path);
}

QImage BerthixIconResolver::placeholderIcon()
{
    return IconPlaceholders::genericApplicationIcon();
}

void BerthixIconResolver::invalidate() {}
