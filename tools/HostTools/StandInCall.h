#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include <HostPaths/HostPaths.h>
#include <HostTools/StandInPrograms.h>

namespace HostTools {

// One run of a stand-in program: finds the host root it serves, logs the call and applies injected faults.
//
// A stand-in serves the root it is installed in: it walks up from its own executable to the folder whose HostPaths
// location of the program is that executable. A program run from elsewhere (the build tree) serves the process's
// default root (BERTHIX_HOST_ROOT).
class StandInCall
{
public:
    // `program` names the log and the fault scopes; `arguments` exclude the program itself.
    StandInCall(QString program, QStringList arguments, StandInPrograms::Location installedLocation);

    const HostPaths &paths() const { return m_paths; }

    // Logs the call and applies the faults of the program and of `verb` (when given). Returns the exit status when
    // a fault replaces the call (its output already written), or nothing when the call should go on.
    std::optional<int> begin(const QString &verb = {});

    // Writes "<program>: <message>" to standard error and returns `status`, for `return call.fail(...)`.
    int fail(const QString &message, int status = 1) const;

private:
    void logCall() const;

    QString m_program;
    QStringList m_arguments;
    HostPaths m_paths;
};

} // namespace HostTools
