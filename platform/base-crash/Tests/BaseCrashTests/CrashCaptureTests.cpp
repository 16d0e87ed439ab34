/*
 * Runs a helper program, given by BASE_CRASH_CHILD, that installs capture and then crashes or
 * exits as asked. Each test checks what the child left in a temporary folder by installing capture
 * there again and reading the pending reports. Each runtime made here is destroyed before the next
 * install, because install throws while one is still alive in the process.
 */
#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BaseCrash/QZCrashService.h>

#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <csignal>

namespace {

struct ChildEnd
{
    QProcess::ExitStatus status;
    int code;
};

ChildEnd runChild(const QString &directory, const QString &account, const QString &ending)
{
    QProcess child;
    child.start(QStringLiteral(BASE_CRASH_CHILD), {directory, account, ending});
    // Waits up to a minute, so a child that hangs fails the test here instead of blocking it.
    EXPECT_TRUE(child.waitForFinished(60000));
    return {child.exitStatus(), child.exitCode()};
}

QStringList reportFiles(const QString &directory)
{
    return QDir(directory).entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
}

TEST(CrashCaptureTest, ACrashLeavesAReportNamingTheSignalTheAccountAndTheBacktrace)
{
    // An account of "-" makes the child publish none. The child first publishes "first-account"
    // and then replaces it, so the report must show only the second value.
    const struct
    {
        const char *ending;
        int signal;
        const char *signalLine;
        QString account;
        QString accountLine;
    } cases[] = {
        {"segv", SIGSEGV, "Signal: 11 (SIGSEGV)", QStringLiteral("A-1042"), QStringLiteral("Account: A-1042")},
        {"abort", SIGABRT, "Signal: 6 (SIGABRT)", QStringLiteral("-"), QStringLiteral("Account: none")},
        // The handler runs on its own stack: the thread's own has no room left.
        {"overflow", SIGSEGV, "Signal: 11 (SIGSEGV)", QStringLiteral("A-77"), QStringLiteral("Account: A-77")},
    };
    for (const auto &c : cases) {
        BerthixTesting::TemporaryDirectory directory;
        const ChildEnd run = runChild(directory.path(), c.account, QString::fromLatin1(c.ending));
        EXPECT_EQ(run.status, QProcess::CrashExit) << c.ending;
        // For a crash exit, QProcess gives the number of the ending signal as the exit code. This
        // shows the handler raised the same signal again.
        EXPECT_EQ(run.code, c.signal) << c.ending;

        const QStringList files = reportFiles(directory.path());
        ASSERT_EQ(files.size(), 1) << c.ending;
        // Installing again reads the report the crashed run left. This runtime makes its own empty
        // file, which its destructor deletes at the end of the iteration.
        const std::shared_ptr<QZCrashCaptureRuntime> next = QZCrashCaptureRuntime::install(directory.path());
        ASSERT_EQ(next->pendingReports().size(), 1) << c.ending;
        const QString text = next->pendingReports().front().text;
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.signalLine))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.accountLine + u'\n')) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("first-account"))) << text.toStdString();
        const QString backtrace = text.section(QStringLiteral("Backtrace:\n"), 1);
        // At least three lines after the header: some frames and the closing line.
        EXPECT_GE(backtrace.count(u'\n'), 3) << text.toStdString();
        EXPECT_TRUE(backtrace.contains(QStringLiteral("BaseCrashChild"))) << text.toStdString();
    }
}

TEST(CrashCaptureTest, ARunThatEndsWellLeavesNothing)
{
    BerthixTesting::TemporaryDirectory directory;
    const ChildEnd run = runChild(directory.path(), QStringLiteral("A-7"), QStringLiteral("exit"));
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.code, 0);
    // The child's runtime is destroyed on a normal return, and its report file, still empty, is
    // deleted with it.
    EXPECT_TRUE(reportFiles(directory.path()).isEmpty());

    const std::shared_ptr<QZCrashCaptureRuntime> runtime = QZCrashCaptureRuntime::install(directory.path());
    EXPECT_TRUE(runtime->isCapturing());
    EXPECT_TRUE(runtime->pendingReports().isEmpty());
    // The one file now is the new runtime's own empty report.
    EXPECT_EQ(reportFiles(directory.path()).size(), 1);
}

TEST(CrashCaptureTest, AFolderThatCannotBeMadeLeavesTheProgramRunningWithoutCapture)
{
    BerthixTesting::TemporaryDirectory directory;
    // A plain file where the folder should be makes mkpath fail.
    QFile blocker(QDir(directory.path()).filePath(QStringLiteral("reports")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const std::shared_ptr<QZCrashCaptureRuntime> runtime = QZCrashCaptureRuntime::install(blocker.fileName());
    EXPECT_FALSE(runtime->isCapturing());
    runtime->updateAccountNo(QStringLiteral("A-3"));
    // The account is still kept without capture, because the published slots belong to the
    // process, not to a report file.
    EXPECT_EQ(runtime->accountNo(), QStringLiteral("A-3"));
}

TEST(CrashCaptureTest, AnEmptyReportOfAnEndedRunIsRemovedAtTheNextStart)
{
    BerthixTesting::TemporaryDirectory directory;
    // An empty file named for a pid no live process is expected to have, so it is taken as left by
    // a run that ended and is deleted.
    QFile leftOver(QDir(directory.path()).filePath(QStringLiteral("crash-999999999-1.txt")));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    const std::shared_ptr<QZCrashCaptureRuntime> runtime = QZCrashCaptureRuntime::install(directory.path());
    EXPECT_TRUE(runtime->pendingReports().isEmpty());
    EXPECT_FALSE(leftOver.exists());
}

} // namespace

namespace {

TEST(CrashServiceTest, TheReportsOfEarlierRunsAreToldOnceWhateverComesFirst)
{
    // Both orders must record exactly one event, whichever lifecycle call comes first and however
    // often the calls repeat.
    const std::function<void(QZCrashService &)> orders[] = {
        [](QZCrashService &service) {
            service.applicationDidBecomeActive();
            service.applicationDidFinishLaunching();
            service.applicationDidBecomeActive();
        },
        [](QZCrashService &service) {
            service.applicationDidFinishLaunching();
            service.applicationDidBecomeActive();
        },
    };
    for (const auto &order : orders) {
        BerthixTesting::TemporaryDirectory directory;
        QFile report(QDir(directory.path()).filePath(QStringLiteral("crash-999999999-1.txt")));
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        // The file is not empty, so it counts as a report even though its writer is gone. Its
        // first line becomes the event's signal field.
        report.write("Signal: 11 (SIGSEGV)\nProcess: 999999999\nAccount: none\n");
        report.close();
        const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
        QZCrashService service(QZCrashCaptureRuntime::install(directory.path()), QZDiagnosticRecorder(sink));

        order(service);

        const QList<QZDiagnosticEvent> events = sink->events();
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events.front().name, QStringLiteral("crash.report_found"));
        EXPECT_EQ(events.front().fields.value(QStringLiteral("signal")).toText(),
                  QStringLiteral("Signal: 11 (SIGSEGV)"));
        EXPECT_EQ(events.front().fields.value(QStringLiteral("file")).toText(),
                  QStringLiteral("crash-999999999-1.txt"));
    }
}

} // namespace
