/*
 * Runs real programs through runProcess and checks the ProcessResult it returns: the outcome, the
 * exit code and both captured streams for exits, crashes and programs that cannot start, along
 * with feeding standard input, passing arguments, enforcing a time limit and being called from a
 * plain thread. Most cases go through shell, which hands a script to /bin/sh -c. The time-limit
 * case then looks up the grandchild's process state in /proc through isGone.
 */
#include <HostPlatform/ProcessRunner.h>

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using HostPlatform::ProcessCommand;
using HostPlatform::ProcessResult;
using HostPlatform::runProcess;
using Outcome = ProcessResult::Outcome;

// Passes the script as the single argument after -c, so the shell, not the runner, interprets it;
// no standard input is given.
ProcessCommand shell(const char *script)
{
    return ProcessCommand{QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(script)}, {}, {}};
}

TEST(ProcessRunner, ReportsExitCodeAndBothStreams)
{
    const ProcessResult result = runProcess(shell("echo out; echo err >&2; exit 3"));
    EXPECT_EQ(result.outcome, Outcome::Exited);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.standardOutput, QByteArray("out\n"));
    EXPECT_EQ(result.standardError, QByteArray("err\n"));
    // Writing to standard error alone does not make a run fail; only the exit status of 0 counts
    // here.
    EXPECT_TRUE(runProcess(shell("echo warning >&2")).succeeded());
}

TEST(ProcessRunner, OutputLargerThanAPipeOnBothStreamsNeverStalls)
{
    // Three MiB on standard output, then two on standard error: a runner that drained one stream at a time, or only
    // after the exit, would leave the child blocked on a full pipe.
    const ProcessResult result =
        runProcess(shell("head -c 3145728 /dev/zero | tr '\\0' o; head -c 2097152 /dev/zero | tr '\\0' e >&2"));
    ASSERT_TRUE(result.succeeded()) << result.standardError.left(200).constData();
    EXPECT_EQ(result.standardOutput, QByteArray(3145728, 'o'));
    EXPECT_EQ(result.standardError, QByteArray(2097152, 'e'));
}

TEST(ProcessRunner, StandardInputIsWrittenWholeAndClosed)
{
    QByteArray input;
    // Appends numbered lines until the input reaches 2 MiB. That is more than a pipe holds, so the
    // runner must keep reading the child's output while it writes, or both sides block.
    for (int i = 0; input.size() < 2 * 1024 * 1024; ++i)
        input += QByteArray::number(i) + '\n';
    ProcessCommand cat{QStringLiteral("/bin/cat"), {}, input, {}};
    const ProcessResult echoed = runProcess(cat);
    ASSERT_TRUE(echoed.succeeded());
    EXPECT_EQ(echoed.standardOutput, input);

    // Without input the child sees an empty input at once rather than waiting on ours.
    EXPECT_EQ(runProcess(shell("cat; echo end")).standardOutput, QByteArray("end\n"));
}

TEST(ProcessRunner, ArgumentsReachTheProgramUninterpreted)
{
    const ProcessCommand echo{
        QStringLiteral("/bin/echo"), {QStringLiteral("$(id)"), QStringLiteral("a b;"), QStringLiteral("*")}, {}, {}};
    // Each argument reaches echo as it stands: no command substitution, no splitting at the space
    // and no glob expansion of the star.
    EXPECT_EQ(runProcess(echo).standardOutput, QByteArray("$(id) a b; *\n"));
}

TEST(ProcessRunner, ProgramThatCannotStartIsReportedAsSuch)
{
    // A missing absolute path, a bare name and an empty name are all expected to fail to start.
    // The bare sh failing shows that the program is not looked up on a search path.
    for (const QString &program : {QStringLiteral("/nonexistent/defaults"), QStringLiteral("sh"), QString()}) {
        const ProcessResult result = runProcess(ProcessCommand{program, {}, {}, {}});
        EXPECT_EQ(result.outcome, Outcome::FailedToStart) << program.toStdString();
        EXPECT_FALSE(result.failure.isEmpty());
    }
}

TEST(ProcessRunner, CrashIsReportedAsACrash)
{
    // The shell sends SIGSEGV to itself through $$, so the outcome is a crash, yet the output
    // written before it is still kept.
    const ProcessResult result = runProcess(shell("echo before; kill -SEGV $$"));
    EXPECT_EQ(result.outcome, Outcome::Crashed);
    EXPECT_EQ(result.standardOutput, QByteArray("before\n"));
}

bool isGone(qint64 pid)
{
    // Killed and reaped, or at least dead and waiting for its new parent to reap it.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // The state letter follows the closing parenthesis of the command name and one space, so the
    // last ')' is used in case the name itself holds one. For example, in "812 (sleep) Z 1 …" the
    // ')' sits at index 10, and index 12 holds 'Z'.
    return close > 0 && line.size() > close + 2 && line[close + 2] == 'Z';
}

TEST(ProcessRunner, ChildPastItsTimeLimitIsKilledWithWhatItStarted)
{
    // The backgrounded sleep is a grandchild whose pid the shell prints through $!. A runner that
    // killed only the shell would leave it running.
    ProcessCommand command = shell("sleep 30 & echo $!; wait");
    command.timeLimit = 200ms;
    const auto started = std::chrono::steady_clock::now();
    const ProcessResult result = runProcess(command);
    // Twenty seconds is well under the sleep's thirty, so finishing in time proves the limit cut
    // the run short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_EQ(result.outcome, Outcome::TimedOut);
    EXPECT_FALSE(result.succeeded());

    const qint64 sleeper = result.standardOutput.trimmed().toLongLong();
    // The lower bound of 1 rejects the 0 that toLongLong gives when the output is not a number.
    ASSERT_GT(sleeper, 1) << result.standardOutput.constData();
    bool gone = isGone(sleeper);
    // The grandchild may take a moment to be killed and reaped, so this polls up to 100 times at
    // 20 ms, about two seconds in all.
    for (int i = 0; i < 100 && !gone; ++i) {
        std::this_thread::sleep_for(20ms);
        gone = isGone(sleeper);
    }
    EXPECT_TRUE(gone) << "the grandchild outlived the time limit";
}

TEST(ProcessRunner, RunsOnAThreadWithoutAnEventLoop)
{
    ProcessResult result;
    // std::thread runs no Qt event loop, so runProcess must finish its work without one.
    std::thread worker([&result] { result = runProcess(shell("printf lane")); });
    worker.join();
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, QByteArray("lane"));
}

} // namespace
