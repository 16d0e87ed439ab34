#pragma once

#include <QList>
#include <QString>

class HostPaths;

namespace HostTools::StandInPrograms {

// Where a stand-in program lives inside a host root: one of HostPaths' locations.
using Location = QString (HostPaths::*)() const;

// A built stand-in and the place the root generator installs it.
struct Program
{
    QString builtName; // the file name in the build's stand-in folder
    Location installedLocation;
};

QList<Program> all();

// The demo applications' executable: a process standing for a running application.
inline constexpr char applicationProgram[] = "application";

} // namespace HostTools::StandInPrograms
