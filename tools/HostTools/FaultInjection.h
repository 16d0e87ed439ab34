#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace HostTools {

// What a test asked a stand-in to do instead of its work. Faults are files in "<root>/var/control" named
// "<scope>.<aspect>", where the scope is the program ("defaults") or the program and its verb ("defaults-export");
// the verb's files win over the program's.
//   fail       the call fails without doing anything; empty: every call, a number N: the next N calls
//   exit-code  the status of a failing call (default 1)
//   stderr     what a failing call writes to standard error
//   stdout     the call does nothing and answers exactly this on standard output, status 0
//   delay      seconds to wait before anything else (a hang, when large)
//   never-start  the program exits at once without starting (the Dock)
//   drop-tile  the Dock drops the last of its kept tiles when it starts, as the real one drops a tile it cannot show
struct InjectedFault
{
    enum class Kind { none, fail, answer, neverStart };

    Kind kind = Kind::none;
    int exitCode = 0;
    QByteArray standardOutput;
    QByteArray standardError;
};

class FaultInjection
{
public:
    FaultInjection(const QString &controlDirectory, QStringList scopes);

    // Waits the injected delay, then reports what replaces the call; consumes one use of a counted failure.
    InjectedFault take() const;

    // Whether a fault file of the aspect exists, for the faults that change how a program works rather than replace
    // its call.
    bool has(const QString &aspectName) const { return aspect(aspectName).has_value(); }

    // Writes a fault file (tests and the demo root use it).
    static void inject(const QString &controlDirectory, const QString &scope, const QString &aspect,
                       const QByteArray &content = {});

private:
    std::optional<QByteArray> aspect(const QString &name) const;
    bool consumeFailure() const;

    QString m_controlDirectory;
    QStringList m_scopes;
};

} // namespace HostTools
