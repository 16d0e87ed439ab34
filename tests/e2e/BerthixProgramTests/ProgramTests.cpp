#include <HostPaths/HostPaths.h>
#include <HostRoots/HostRootGenerator.h>

#include <TestSupport/LocalConnection.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <array>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Everything the program logged so far under the root, in file order.
QByteArray loggedLines(const QString &root)
{
    const QString logs =
        HostPaths(root, HostPaths::currentUserName()).stateDirectory() + QStringLiteral("/Diagnostics/Logs");
    QByteArray lines;
    QDirIterator files(logs, {QStringLiteral("*.log")}, QDir::Files);
    QStringList names;
    while (files.hasNext())
        names.append(files.next());
    names.sort();
    for (const QString &name : names) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            lines += file.readAll();
    }
    return lines;
}

// A freshly generated host root; the stand-ins the programs started in it (the Dock a program restarted outlives it,
// as the real one does) go with it.
class GeneratedRoot
{
public:
    GeneratedRoot()
    {
        QProcess generator;
        generator.start(QStringLiteral(BERTHIX_HOST_ROOT_PROGRAM), {m_path});
        EXPECT_TRUE(generator.waitForFinished(120000));
        EXPECT_EQ(generator.exitCode(), 0);
    }
    ~GeneratedRoot() { HostRoots::stopRootProcesses(HostPaths(m_path, HostPaths::currentUserName())); }
    GeneratedRoot(const GeneratedRoot &) = delete;
    GeneratedRoot &operator=(const GeneratedRoot &) = delete;

    // Starts the program on the root, offscreen.
    void launch(QProcess &application, const QString &program) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BERTHIX_HOST_ROOT"), m_path);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        application.setProcessEnvironment(environment);
        application.start(program, {});
        EXPECT_TRUE(application.waitForStarted());
    }

    // Waits while the program runs until the root's logs hold `line` `count` times. A fail-safe against a hang, not
    // a time the program must keep: a first start on a busy machine is slow.
    bool waitUntilLogged(QProcess &application, const QByteArray &line, qsizetype count = 1) const
    {
        const QDeadlineTimer deadline(std::chrono::minutes(2));
        while (loggedLines(m_path).count(line) < count) {
            if (deadline.hasExpired() || application.state() != QProcess::Running)
                return false;
            application.waitForFinished(100);
        }
        return true;
    }

    const QString &path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    const QString m_path = m_folder.filePath(QStringLiteral("root"));
};

// Sends the program SIGTERM; false when it had already ended.
bool sendTermination(const QProcess &application)
{
    // A program already gone has no id, and a signal to id 0 would end this test's whole process group.
    if (application.processId() <= 0) {
        ADD_FAILURE() << "the program ended before it was told to";
        return false;
    }
    ::kill(static_cast<pid_t>(application.processId()), SIGTERM);
    return true;
}

// Ends the program with SIGTERM; it must end by itself, with success.
void terminate(QProcess &application)
{
    if (!sendTermination(application))
        return;
    EXPECT_TRUE(application.waitForFinished(60000));
    EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(application.exitCode(), 0) << application.readAllStandardError().toStdString();
}

const QByteArray startCompleted = QByteArrayLiteral("berthix.lifecycle start.completed");
const QByteArray quitRestoring = QByteArrayLiteral("berthix.restore termination.started");
const QByteArray windowReopened = QByteArrayLiteral("berthix.lifecycle window.reopened");

// Makes every call of a stand-in in the root wait `seconds` first, or no longer. The scope is the stand-in's name, or
// its name and verb for that verb's calls alone.
void delayStandIn(const QString &root, const QString &scope, const std::optional<QByteArray> &seconds)
{
    QFile delay(HostPaths(root, HostPaths::currentUserName()).controlDirectory() + u'/' + scope
                + QStringLiteral(".delay"));
    if (!seconds) {
        EXPECT_TRUE(delay.remove());
        return;
    }
    ASSERT_TRUE(delay.open(QIODevice::WriteOnly));
    delay.write(*seconds);
}

// Runs the program on a freshly generated host root until its start has completed, ends it with SIGTERM and answers
// what it logged.
QByteArray runUntilStartedThenTerminate(const QString &program)
{
    const GeneratedRoot root;
    QProcess application;
    root.launch(application, program);
    EXPECT_TRUE(root.waitUntilLogged(application, startCompleted)) << loggedLines(root.path()).toStdString();
    terminate(application);
    return loggedLines(root.path());
}

// The quit restored the icons and the Dock before the lifecycle stopped.
void expectTheRestoreRoad(const QByteArray &log)
{
    const qsizetype restoring = log.indexOf(quitRestoring);
    const qsizetype restored = log.indexOf("berthix.restore termination.completed");
    const qsizetype stopping = log.indexOf("berthix.lifecycle stop.started");
    const qsizetype stopped = log.indexOf("berthix.lifecycle stop.completed");
    EXPECT_GE(restoring, 0) << log.toStdString();
    EXPECT_LT(restoring, restored);
    EXPECT_LT(restored, stopping);
    EXPECT_LT(stopping, stopped);
}

TEST(ProgramTest, SigtermTakesTheSameRestoreRoadAsAQuit)
{
    expectTheRestoreRoad(runUntilStartedThenTerminate(QStringLiteral(BERTHIX_PROGRAM)));
}

// A state database the program cannot open safely (damaged, or written by a newer version): the program runs on
// its defaults, and its quit, which can save nothing, still restores and ends, leaving the file as it was.
TEST(ProgramTest, AQuitEndsWhenTheSettingsCouldNotBeOpened)
{
    const GeneratedRoot root;
    const QString stateDirectory = HostPaths(root.path(), HostPaths::currentUserName()).stateDirectory();
    ASSERT_TRUE(QDir().mkpath(stateDirectory));
    const QByteArray damaged = QByteArray("not a database ").repeated(300);
    QFile database(stateDirectory + QStringLiteral("/berthix-state.sqlite3"));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.write(damaged);
    database.close();

    QProcess application;
    root.launch(application, QStringLiteral(BERTHIX_PROGRAM));
    ASSERT_TRUE(root.waitUntilLogged(application, startCompleted)) << loggedLines(root.path()).toStdString();
    terminate(application);

    const QByteArray log = loggedLines(root.path());
    expectTheRestoreRoad(log);
    EXPECT_TRUE(log.contains("berthix.profile final_persist.skipped")) << log.toStdString();
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_EQ(database.readAll(), damaged) << "the user's settings file is left for a later version or a look";
}

// The start reads the look from the application's preferences before the log exists: a damaged file it sets aside is
// logged all the same and kept whole for a look, and the next start has nothing to set aside.
TEST(ProgramTest, APreferencesFileSetAsideBeforeTheLogExistsIsLoggedOnce)
{
    const GeneratedRoot root;
    const HostPaths paths(root.path(), HostPaths::currentUserName());
    const QString domain = QStringLiteral("com.tzv.corvane.berthix");
    const QByteArray damaged("bplist00 cut short");
    QFile preferences(paths.preferencesFile(domain));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write(damaged);
    preferences.close();

    for (const qsizetype start : {1, 2}) {
        SCOPED_TRACE(start);
        QProcess application;
        root.launch(application, QStringLiteral(BERTHIX_PROGRAM));
        ASSERT_TRUE(root.waitUntilLogged(application, startCompleted, start)) << loggedLines(root.path()).toStdString();
        terminate(application);
        const QByteArray log = loggedLines(root.path());
        EXPECT_EQ(log.count("host.preferences preferences.damaged.set_aside"), 1) << log.toStdString();
    }
    const QFileInfoList setAside =
        QDir(paths.preferencesDirectory()).entryInfoList({domain + QStringLiteral(".plist.damaged-*")}, QDir::Files);
    ASSERT_EQ(setAside.size(), 1);
    QFile kept(setAside.first().absoluteFilePath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_TRUE(loggedLines(root.path()).contains(QByteArray("path=").append(QFile::encodeName(kept.fileName()))));
}

// A termination signal has nobody to answer the restore's failure: the restore is tried once, what it could not put
// back is logged, and the program ends.
TEST(ProgramTest, SigtermEndsTheProgramWhenTheDockCannotBeRestored)
{
    const GeneratedRoot root;
    QProcess application;
    root.launch(application, QStringLiteral(BERTHIX_PROGRAM));
    ASSERT_TRUE(root.waitUntilLogged(application, startCompleted)) << loggedLines(root.path()).toStdString();
    QFile failing(HostPaths(root.path(), HostPaths::currentUserName()).controlDirectory()
                  + QStringLiteral("/defaults.fail"));
    ASSERT_TRUE(failing.open(QIODevice::WriteOnly));
    failing.close();

    terminate(application);

    const QByteArray log = loggedLines(root.path());
    EXPECT_TRUE(log.contains("berthix.restore termination.failed")) << log.toStdString();
    EXPECT_TRUE(log.contains("berthix.restore termination.left_unrestored"));
    EXPECT_TRUE(log.contains("berthix.lifecycle stop.completed"));
}

TEST(ProgramTest, TheInstalledProgramRunsFromItsPrefix)
{
    QTemporaryDir prefix;
    QProcess install;
    install.start(QStringLiteral(BERTHIX_CMAKE), {QStringLiteral("--install"), QStringLiteral(BERTHIX_BUILD_DIR),
                                                  QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(300000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QDir installed(prefix.path());
    for (const char *path : {"bin/Berthix", "share/applications/com.corvane.berthix.desktop",
                             "share/icons/hicolor/scalable/apps/com.corvane.berthix.svg"})
        EXPECT_TRUE(QFileInfo::exists(installed.filePath(QString::fromLatin1(path)))) << path;
    EXPECT_TRUE(QFileInfo::exists(installed.filePath(QStringLiteral("lib/berthix/libBerthixApp.so"))));
    // Nothing of the build tree stays in what the installed program loads.
    QProcess libraries;
    libraries.start(QStringLiteral("ldd"), {installed.filePath(QStringLiteral("bin/Berthix"))});
    ASSERT_TRUE(libraries.waitForFinished());
    const QByteArray resolved = libraries.readAllStandardOutput();
    EXPECT_FALSE(resolved.contains(BERTHIX_BUILD_DIR)) << resolved.toStdString();
    EXPECT_FALSE(resolved.contains("not found")) << resolved.toStdString();

    expectTheRestoreRoad(runUntilStartedThenTerminate(installed.filePath(QStringLiteral("bin/Berthix"))));
}

TEST(ProgramTest, ASecondLaunchOnTheSameRootShowsTheFirstOnesWindowAndLeaves)
{
    const GeneratedRoot root;
    QProcess first;
    root.launch(first, QStringLiteral(BERTHIX_PROGRAM));
    ASSERT_TRUE(root.waitUntilLogged(first, startCompleted)) << loggedLines(root.path()).toStdString();

    QProcess second;
    root.launch(second, QStringLiteral(BERTHIX_PROGRAM));
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(root.waitUntilLogged(first, windowReopened));
    EXPECT_EQ(loggedLines(root.path()).count(startCompleted), 1) << "the second launch started nothing";
    EXPECT_EQ(first.state(), QProcess::Running);
    terminate(first);
}

// A launch the program refuses says so on standard error, and in a dialog, which waits for someone to close it.
void expectRefusalSaid(QProcess &application, const QByteArray &expected)
{
    QByteArray said;
    const QDeadlineTimer failSafe(std::chrono::minutes(2));
    while (!said.contains(expected) && application.state() == QProcess::Running && !failSafe.hasExpired()) {
        application.waitForReadyRead(100);
        said += application.readAllStandardError();
    }
    said += application.readAllStandardError();
    EXPECT_TRUE(said.contains(expected)) << said.toStdString();
    EXPECT_EQ(application.state(), QProcess::Running) << "the dialog closed by itself";
    application.kill();
    application.waitForFinished();
}

// A launch that reaches an instance which is ending runs once that instance has ended, whenever in the quit it comes:
// had the ending instance taken the launch's request to show its window, the launch would have left, the instance
// ended, and the user's launch shown nothing. Each case's launch is the running instance that the next case quits.
TEST(ProgramTest, ALaunchDuringAQuitRunsOnceTheQuitHasEnded)
{
    using namespace std::chrono_literals;
    const struct
    {
        const char *name;
        std::chrono::milliseconds afterSignal;
        // The quit holds the root while it restores the Dock: the restart of the Dock that puts the user's Dock back
        // waits this long, for a launch on a loaded machine to reach the instance while it restores.
        std::optional<QByteArray> slowDockRestart;
    } cases[] = {
        {"with the signal", 0ms, std::nullopt},
        {"100 ms after the signal", 100ms, std::nullopt},
        {"while a slow quit restores the Dock", 0ms, QByteArrayLiteral("10")},
    };
    const QString dockRestart = QStringLiteral("launchctl-kickstart");
    const GeneratedRoot root;
    std::array<QProcess, std::size(cases) + 1> instances;
    root.launch(instances[0], QStringLiteral(BERTHIX_PROGRAM));
    ASSERT_TRUE(root.waitUntilLogged(instances[0], startCompleted)) << loggedLines(root.path()).toStdString();
    for (qsizetype quits = 1; const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess &ending = instances[quits - 1];
        QProcess &launched = instances[quits];
        if (c.slowDockRestart)
            delayStandIn(root.path(), dockRestart, c.slowDockRestart);

        ASSERT_TRUE(sendTermination(ending));
        QThread::msleep(c.afterSignal.count());
        if (c.slowDockRestart) {
            ASSERT_TRUE(root.waitUntilLogged(ending, quitRestoring, quits));
        }
        root.launch(launched, QStringLiteral(BERTHIX_PROGRAM));
        ASSERT_TRUE(ending.waitForFinished(120000));
        EXPECT_EQ(ending.exitCode(), 0) << ending.readAllStandardError().toStdString();
        if (c.slowDockRestart)
            delayStandIn(root.path(), dockRestart, std::nullopt);

        EXPECT_TRUE(root.waitUntilLogged(launched, startCompleted, quits + 1))
            << launched.readAllStandardError().toStdString() << loggedLines(root.path()).toStdString();
        // It runs as the root's instance: a later launch shows its window.
        QProcess later;
        root.launch(later, QStringLiteral(BERTHIX_PROGRAM));
        ASSERT_TRUE(later.waitForFinished(120000));
        EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
        EXPECT_TRUE(root.waitUntilLogged(launched, windowReopened, quits));
        ++quits;
    }
    terminate(instances.back());
}

// A quit that never ends keeps the root: the launch waits for it, then gives up and says why, starting nothing.
TEST(ProgramTest, ALaunchGivesUpOnAQuitThatNeverEndsAndSaysSo)
{
    const GeneratedRoot root;
    QProcess ending;
    root.launch(ending, QStringLiteral(BERTHIX_PROGRAM));
    ASSERT_TRUE(root.waitUntilLogged(ending, startCompleted)) << loggedLines(root.path()).toStdString();
    delayStandIn(root.path(), QStringLiteral("defaults"), QByteArrayLiteral("600"));
    ASSERT_TRUE(sendTermination(ending));
    ASSERT_TRUE(root.waitUntilLogged(ending, quitRestoring));

    QProcess launched;
    root.launch(launched, QStringLiteral(BERTHIX_PROGRAM));
    const QString lockFile =
        HostPaths(root.path(), HostPaths::currentUserName()).runDirectory() + QStringLiteral("/Berthix.lock");
    expectRefusalSaid(launched,
                      QByteArray("Berthix cannot start: the Berthix that holds ").append(QFile::encodeName(lockFile)));
    EXPECT_EQ(loggedLines(root.path()).count("berthix.lifecycle start.started"), 1) << "the launch started nothing";
    EXPECT_EQ(ending.state(), QProcess::Running);
    ending.kill();
    ending.waitForFinished();
}

// A root the program cannot write (read-only, or a full disk) is not a sign of another instance: the launch says what
// is wrong at once instead of asking an instance that does not exist and leaving without a word. A file standing
// where the lock file's folder goes refuses it whatever the test's privileges.
TEST(ProgramTest, ALaunchThatCannotWriteItsRootSaysSoAndStartsNothing)
{
    const GeneratedRoot root;
    const QString runFolder = HostPaths(root.path(), HostPaths::currentUserName()).runDirectory();
    ASSERT_TRUE(QDir(runFolder).removeRecursively());
    QFile inTheWay(runFolder);
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();

    QProcess application;
    root.launch(application, QStringLiteral(BERTHIX_PROGRAM));
    expectRefusalSaid(application, QByteArray("Berthix cannot start: ").append(QFile::encodeName(runFolder)));
    EXPECT_FALSE(loggedLines(root.path()).contains("berthix.lifecycle start.started"));
}

// An earlier start whose umask raced left the program's own folders and databases open to everyone, so that any local
// user could replace its settings or plant links in its folders: the next start takes back what the umask forbids,
// and the user's own files, the Dock's preferences among them, keep the permissions the user gave them.
TEST(ProgramTest, AStartNarrowsWhatAnEarlierStartLeftOpenToEveryone)
{
    const GeneratedRoot root;
    const HostPaths paths(root.path(), HostPaths::currentUserName());
    const QString state = paths.stateDirectory();
    const struct
    {
        QString path;
        bool folder;
        mode_t left;
        mode_t expected;
    } entries[] = {
        {state, true, 0777, 0755},
        {state + QStringLiteral("/Diagnostics"), true, 0777, 0755},
        {state + QStringLiteral("/Diagnostics/Logs"), true, 0777, 0755},
        {state + QStringLiteral("/Diagnostics/CrashReports"), true, 0777, 0755},
        {state + QStringLiteral("/alias_apps"), true, 0777, 0755},
        {state + QStringLiteral("/icon-thumbnails"), true, 0777, 0755},
        {state + QStringLiteral("/berthix-state.sqlite3"), false, 0666, 0644},
        {state + QStringLiteral("/app-catalog.sqlite3"), false, 0666, 0644},
        {paths.preferencesFile(QStringLiteral("com.apple.dock")), false, 0666, 0666},
        {paths.preferencesFile(QStringLiteral("com.example.notes")), false, 0666, 0666},
    };
    for (const auto &entry : entries) {
        if (entry.folder) {
            ASSERT_TRUE(QDir().mkpath(entry.path));
        } else {
            // An empty file is an empty database to SQLite.
            QFile file(entry.path);
            ASSERT_TRUE(file.open(QIODevice::Append));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(entry.path).constData(), entry.left), 0);
    }

    const mode_t umaskBefore = ::umask(022);
    QProcess application;
    root.launch(application, QStringLiteral(BERTHIX_PROGRAM));
    ::umask(umaskBefore);
    ASSERT_TRUE(root.waitUntilLogged(application, startCompleted)) << loggedLines(root.path()).toStdString();
    terminate(application);

    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.path.toStdString());
        struct stat status
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(entry.path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, entry.expected);
    }
}

TEST(ProgramTest, TheLockOfAKilledInstanceDoesNotKeepTheNextStartOut)
{
    const GeneratedRoot root;
    QProcess killed;
    root.launch(killed, QStringLiteral(BERTHIX_PROGRAM));
    ASSERT_TRUE(root.waitUntilLogged(killed, startCompleted)) << loggedLines(root.path()).toStdString();
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(60000));

    QProcess next;
    root.launch(next, QStringLiteral(BERTHIX_PROGRAM));
    EXPECT_TRUE(root.waitUntilLogged(next, startCompleted, 2)) << loggedLines(root.path()).toStdString();
    terminate(next);
}

// A second launch on the root: it must show the running instance's window and leave at once, with success.
void expectHandedOver(const GeneratedRoot &root, QProcess &running, qsizetype reopenedBefore)
{
    QProcess second;
    root.launch(second, QStringLiteral(BERTHIX_PROGRAM));
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(root.waitUntilLogged(running, windowReopened, reopenedBefore + 1));
}

// What a power loss just after the lock is made, or a damaged disk, leaves: a lock file no process holds. The start
// takes it over at once, and the instance it starts holds the root as any other does.
TEST(ProgramTest, ADamagedLockKeepsNoStartOut)
{
    const struct
    {
        const char *name;
        QByteArray contents;
    } cases[] = {
        {"empty", QByteArray()},
        {"zero-filled", QByteArray(4096, '\0')},
        {"garbage", QByteArrayLiteral("\x7f\x01garbage\xfe\nnot a lock\n")},
    };
    const GeneratedRoot root;
    const QString lockFile =
        HostPaths(root.path(), HostPaths::currentUserName()).runDirectory() + QStringLiteral("/Berthix.lock");
    qsizetype starts = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile lock(lockFile);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(c.contents);
        lock.close();

        QProcess application;
        root.launch(application, QStringLiteral(BERTHIX_PROGRAM));
        ASSERT_TRUE(root.waitUntilLogged(application, startCompleted, ++starts))
            << application.readAllStandardError().toStdString();
        expectHandedOver(root, application, starts - 1);
        terminate(application);
    }
}

// The path of the local socket that the process `pid` listens on, as anyone with the user's rights finds it: each
// socket in the user's runtime folder asked who listens on it.
QString listeningSocketOf(qint64 pid)
{
    const QDir runtime(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    for (const QFileInfo &candidate : runtime.entryInfoList(QDir::System)) {
        const BerthixTesting::LocalConnection probe(candidate.absoluteFilePath());
        if (probe.peerProcess() == pid)
            return candidate.absoluteFilePath();
    }
    return {};
}

// Anyone with the user's rights can open connections to the running instance and never send a word: more of them than
// the instance may hold descriptors must not leave a later launch unanswered.
TEST(ProgramTest, AFloodOfIdleConnectionsLeavesTheInstanceAnsweringLaunches)
{
    static constexpr rlimit descriptorLimit{512, 512};
    const GeneratedRoot root;
    QProcess application;
    application.setChildProcessModifier([] { ::setrlimit(RLIMIT_NOFILE, &descriptorLimit); });
    root.launch(application, QStringLiteral(BERTHIX_PROGRAM));
    ASSERT_TRUE(root.waitUntilLogged(application, startCompleted)) << loggedLines(root.path()).toStdString();
    const QString socket = listeningSocketOf(application.processId());
    ASSERT_FALSE(socket.isEmpty()) << "the instance listens on no local socket";

    // Connections are opened as fast as the instance takes them in, until there are twice as many as it may hold
    // descriptors, or it takes none any more.
    std::vector<std::unique_ptr<BerthixTesting::LocalConnection>> flood;
    const QDeadlineTimer failSafe(std::chrono::minutes(1));
    while (flood.size() < 2 * descriptorLimit.rlim_cur && !failSafe.hasExpired()) {
        auto connection = std::make_unique<BerthixTesting::LocalConnection>(socket);
        if (connection->isConnected())
            flood.push_back(std::move(connection));
        else
            QThread::msleep(1);
    }
    ASSERT_FALSE(flood.empty());
    expectHandedOver(root, application, 0);
    terminate(application);
}

} // namespace
