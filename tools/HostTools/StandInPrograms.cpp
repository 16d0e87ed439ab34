#include "StandInPrograms.h"

#include <HostPaths/HostPaths.h>

namespace HostTools::StandInPrograms {

QList<Program> all()
{
    return {
        {QStringLiteral("defaults"), &HostPaths::defaultsTool},
        {QStringLiteral("launchctl"), &HostPaths::launchctlTool},
        {QStringLiteral("pgrep"), &HostPaths::pgrepTool},
        {QStringLiteral("lsregister"), &HostPaths::lsregisterTool},
        {QStringLiteral("open"), &HostPaths::openTool},
        {QStringLiteral("Dock"), &HostPaths::dockExecutable},
    };
}

} // namespace HostTools::StandInPrograms
