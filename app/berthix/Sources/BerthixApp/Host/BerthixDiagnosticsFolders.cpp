/*
 * Builds the paths of the logs and crash-report folders below a state folder, and creates those
 * folders.
 */
#include "BerthixDiagnosticsFolders.h"

#include <HostPlatform/OwnFileModes.h>

namespace BerthixDiagnosticsFolders {

QString logs(const QString &stateDirectory)
{
    return stateDirectory + QStringLiteral("/Diagnostics/Logs");
}

QString crashReports(const QString &stateDirectory)
{
    return stateDirectory + QStringLiteral("/Diagnostics/CrashReports");
}

void make(const QString &stateDirectory)
{
    // Parents come before children, so each folder's parent exists when it is made: for "/s" the
    // order is "/s", "/s/Diagnostics", then Logs and CrashReports.
    const QString folders[] = {stateDirectory, stateDirectory + QStringLiteral("/Diagnostics"), logs(stateDirectory),
                               crashReports(stateDirectory)};
    for (const QString &folder : folders)
        HostPlatform::makeOwnFolder(folder);
}

} // namespace BerthixDiagnosticsFolders
