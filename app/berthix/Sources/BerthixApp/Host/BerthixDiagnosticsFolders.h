#pragma once

#include <QString>

// Where the application keeps what it records about itself, under its state folder.
namespace BerthixDiagnosticsFolders {

QString logs(const QString &stateDirectory);
QString crashReports(const QString &stateDirectory);

// Makes the state folder and the folders below it that hold the records, each with the permissions the umask asks
// for, narrowing them where an earlier start left them open to everyone. What cannot be made is left to the one who
// writes into it to find.
void make(const QString &stateDirectory);

} // namespace BerthixDiagnosticsFolders
