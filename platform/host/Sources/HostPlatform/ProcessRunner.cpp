/*
 * Runs one program by absolute path through QProcess and reports how it ended as a ProcessResult.
 * Control runs in a fixed order: refuse a relative path, start the child in its own process group,
 * write and close standard input, wait up to the time limit, kill the group on timeout, then
 * collect both output channels.
 */
#include "ProcessRunner.h"

#include <QDir>
#include <QProcess>

#include <algorithm>
#include <climits>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace HostPlatform {

namespace {

ProcessResult failedToStart(const QString &why)
{
    ProcessResult result;
    result.outcome = ProcessResult::Outcome::FailedToStart;
    result.failure = why;
    return result;
}

int waitMilliseconds(const std::optional<std::chrono::milliseconds> &limit)
{
    if (!limit)
        return -1;
    return int(std::clamp<std::chrono::milliseconds::rep>(limit->count(), 0, INT_MAX));
}

} // namespace

ProcessResult runProcess(const ProcessCommand &command)
{
    if (!QDir::isAbsolutePath(command.program))
        return failedToStart(QStringLiteral("program path is not absolute: ") + command.program);

    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    if (!command.standardInput)
        process.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child before exec. setpgid(0, 0) makes the child lead a new group whose id is
    // its own pid, so kill(-pid) below also reaches anything it spawned.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(-1))
        return failedToStart(process.errorString());

    if (command.standardInput) {
        process.write(*command.standardInput);
        process.closeWriteChannel();
    }

    ProcessResult result;
    // waitForFinished also returns false when the child has already stopped, so the state check
    // keeps a finished child from being handled as timed out.
    if (!process.waitForFinished(waitMilliseconds(command.timeLimit)) && process.state() != QProcess::NotRunning) {
        // The child leads its own group (see the modifier above); never signal a group we might belong to.
        if (const pid_t group = pid_t(process.processId()); group > 1 && group != ::getpgrp())
            ::kill(-group, SIGKILL);
        process.kill();
        process.waitForFinished(-1);
        result.outcome = ProcessResult::Outcome::TimedOut;
        result.failure = QStringLiteral("killed after its time limit");
    } else if (process.exitStatus() == QProcess::CrashExit) {
        result.outcome = ProcessResult::Outcome::Crashed;
        result.failure = process.errorString();
    } else {
        result.outcome = ProcessResult::Outcome::Exited;
        result.exitCode = process.exitCode();
    }
    // Read after the child has ended, so every outcome, timeouts included, returns whatever output
    // was buffered.
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

} // namespace HostPlatform
