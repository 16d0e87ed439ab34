#include <HostPaths/HostPaths.h>
#include <HostRoots/HostRootGenerator.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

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

// Runs the program on a freshly generated host root until its start has completed, ends it with SIGTERM and answers
// what it logged; the program must end by itself, normally.
QByteArray runUntilStartedThenTerminate(const QString &program)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root"));
    QProcess generator;
    generator.start(QStringLiteral(BERTHIX_HOST_ROOT_PROGRAM), {root});
    EXPECT_TRUE(generator.waitForFinished(120000));
    EXPECT_EQ(generator.exitCode(), 0);

    QProcess application;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BERTHIX_HOST_ROOT"), root);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    application.setProcessEnvironment(environment);
    application.start(program, {});
    EXPECT_TRUE(application.waitForStarted());
    // A fail-safe against a hang, not a time the start must keep: a first start on a busy machine is slow.
    const QDeadlineTimer deadline(std::chrono::minutes(2));
    bool started = false;
    while (!(started = loggedLines(root).contains("berthix.lifecycle start.completed")) && !deadline.hasExpired()
           && application.state() == QProcess::Running)
        application.waitForFinished(100);
    EXPECT_TRUE(started) << loggedLines(root).toStdString();
    ::kill(static_cast<pid_t>(application.processId()), SIGTERM);
    EXPECT_TRUE(application.waitForFinished(60000));
    EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(application.exitCode(), 0) << application.readAllStandardError().toStdString();
    // The stand-in Dock the program restarted outlives it, as the real one does; it goes with the root.
    HostRoots::stopRootProcesses(HostPaths(root, HostPaths::currentUserName()));
    return loggedLines(root);
}

// The quit restored the icons and the Dock before the lifecycle stopped.
void expectTheRestoreRoad(const QByteArray &log)
{
    const qsizetype restoring = log.indexOf("berthix.restore termination.started");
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

} // namespace
