// The stand-in of "/bin/launchctl": knows one service, the Dock agent of the current user, and one subcommand,
// "kickstart". With "-k" it stops this root's running Dock first; it then starts a new Dock process and, with
// "-p", prints "service spawned with pid: <pid>" as the real command does.

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include <HostPlatform/Workspace/HostProcesses.h>
#include <HostTools/StandInCall.h>

namespace {

using HostPlatform::HostProcess;
namespace HostProcesses = HostPlatform::HostProcesses;

// Every usage error prints this line after its own message and ends with status 64.
const QString usage = QStringLiteral("usage: launchctl kickstart [-kp] gui/<uid>/com.apple.Dock.agent");

// SIGTERM first, as launchd does; a Dock that has not gone after a grace period is killed.
void stop(const QList<HostProcess> &docks)
{
    // Every Dock gets SIGTERM before any is waited for, so they stop in parallel; each one's grace
    // period is counted from the moment its own wait begins.
    for (const HostProcess &dock : docks) {
        ::kill(dock.pid, SIGTERM);
    }
    // Polling every 5 ms over a 5 s grace gives a Dock about 1000 checks before SIGKILL.
    constexpr auto grace = std::chrono::seconds(5);
    constexpr auto step = std::chrono::milliseconds(5);
    for (const HostProcess &dock : docks) {
        auto waited = std::chrono::milliseconds(0);
        // A Dock counts as running by its pid and its recorded start time together.
        while (HostProcesses::isRunning(dock.pid, dock.startTime)) {
            // Once the grace has passed, SIGKILL is sent again on each later poll; the loop ends
            // only when the process is no longer running.
            if (waited >= grace) {
                ::kill(dock.pid, SIGKILL);
            }
            std::this_thread::sleep_for(step);
            waited += step;
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    HostTools::StandInCall call(QStringLiteral("launchctl"), arguments, &HostPaths::launchctlTool);
    // begin is given the subcommand, and a status it returns ends the program with that status.
    if (const std::optional<int> status = call.begin(arguments.value(0))) {
        return *status;
    }
    // A missing subcommand fails here as well, because value(0) then gives an empty string.
    if (arguments.value(0) != QStringLiteral("kickstart")) {
        return call.fail(QStringLiteral("unrecognized subcommand: %1\n%2").arg(arguments.value(0), usage), 64);
    }

    bool killFirst = false;
    bool printPid = false;
    QStringList targets;
    for (const QString &argument : arguments.mid(1)) {
        // Letters may be grouped: "-kp" sets both flags. A lone "-" has size 1, so it counts as a
        // target.
        if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            for (const QChar option : argument.mid(1)) {
                if (option == QLatin1Char('k')) {
                    killFirst = true;
                } else if (option == QLatin1Char('p')) {
                    printPid = true;
                } else {
                    // The first unknown letter ends the run with status 64, even when the letters
                    // before it were valid.
                    return call.fail(QStringLiteral("unrecognized option: -%1\n%2").arg(option).arg(usage), 64);
                }
            }
        } else {
            targets.append(argument);
        }
    }
    // Exactly one target is accepted; none or two gives the usage text with status 64.
    if (targets.size() != 1) {
        return call.fail(usage, 64);
    }
    const QString user = QString::number(::geteuid());
    // For an effective uid of 501, the only accepted target is "gui/501/com.apple.Dock.agent".
    const QString dockAgent = QStringLiteral("gui/") + user + QStringLiteral("/com.apple.Dock.agent");
    if (targets.first() != dockAgent) {
        return call.fail(
            QStringLiteral("Could not find service \"%1\" in domain for user gui: %2").arg(targets.first(), user), 113);
    }

    const QString dockExecutable = call.paths().dockExecutable();
    // Dock processes are searched for only inside this root, matched by the file name of the Dock
    // executable.
    const QList<HostProcess> running = HostProcesses::inRoot(call.paths().root(), QFileInfo(dockExecutable).fileName());
    qint64 pid = 0;
    // Without -k, a running Dock is kept and its pid reported; when several run, the first one
    // listed is reported.
    if (!running.isEmpty() && !killFirst) {
        pid = running.first().pid;
    } else {
        // Reached with -k or when no Dock runs; with an empty list stop sends nothing. The new
        // Dock is detached and its three streams go to the null device, so it holds none of this
        // command's streams.
        stop(running);
        QProcess dock;
        dock.setProgram(dockExecutable);
        dock.setStandardInputFile(QProcess::nullDevice());
        dock.setStandardOutputFile(QProcess::nullDevice());
        dock.setStandardErrorFile(QProcess::nullDevice());
        // On success startDetached fills pid; failing to start gives status 5.
        if (!dock.startDetached(&pid)) {
            return call.fail(QStringLiteral("Could not start %1: %2").arg(dockExecutable, dock.errorString()), 5);
        }
    }
    // The printed pid belongs to either the kept Dock or the new one.
    if (printPid) {
        std::printf("service spawned with pid: %lld\n", static_cast<long long>(pid));
    }
    return 0;
}
