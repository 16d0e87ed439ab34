#include "ApplicationPathClassifier.h"

#include <HostPaths/HostPaths.h>

bool BerthixApplicationPathClassifier::isSystemApplication(const QString &path)
{
    // Both sides resolved, so that a host root reached through a symbolic link still matches.
    const QString systemFolder =
        HostPaths::resolvingSymlinks(HostPaths::processDefault().systemPrefix()) + QLatin1Char('/');
    return HostPaths::resolvingSymlinks(path).startsWith(systemFolder);
}
