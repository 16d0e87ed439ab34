#include "BerthixDiagnosticsFolders.h"

namespace BerthixDiagnosticsFolders {

QString logs(const QString &stateDirectory)
{
    return stateDirectory + QStringLiteral("/Diagnostics/Logs");
}

QString crashReports(const QString &stateDirectory)
{
    return stateDirectory + QStringLiteral("/Diagnostics/CrashReports");
}

} // namespace BerthixDiagnosticsFolders
