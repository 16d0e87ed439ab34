#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace HostPlatform {

struct ProcessCommand
{
    // An absolute path, run as it is: never searched for on PATH, never handed to a shell.
    QString program;
    QStringList arguments;
    // Written whole to the child's standard input, which is then closed. Without it the child reads an empty input.
    std::optional<QByteArray> standardInput;
    // A child still running after this long is killed with its process group and reported as timed out.
    std::optional<std::chrono::milliseconds> timeLimit;
};

struct ProcessResult
{
    enum class Outcome { Exited, Crashed, TimedOut, FailedToStart };

    Outcome outcome = Outcome::FailedToStart;
    int exitCode = -1; // meaningful for Exited only
    QByteArray standardOutput;
    QByteArray standardError;
    QString failure; // what the system said, for every outcome but Exited

    bool succeeded() const { return outcome == Outcome::Exited && exitCode == 0; }
};

// The one way this system runs a process. Blocks until the child has ended (callers run it on a work lane); reads
// standard output and standard error while the child runs, so output larger than a pipe's buffer never stalls it.
// The child runs in a process group of its own, so a time limit ends whatever it started in that group as well.
ProcessResult runProcess(const ProcessCommand &command);

} // namespace HostPlatform
