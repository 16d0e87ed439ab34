#pragma once

#include <QString>

// Where the application keeps what it records about itself, under its state folder.
namespace BerthixDiagnosticsFolders {

QString logs(const QString &stateDirectory);
QString crashReports(const QString &stateDirectory);

} // namespace BerthixDiagnosticsFolders
