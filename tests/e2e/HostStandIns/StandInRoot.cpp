#include "StandInRoot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>

#include <thread>
#include <unistd.h>

#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/Workspace/StandInLocations.h>
#include <HostTools/FaultInjection.h>
#include <TestSupport/Patience.h>

using namespace HostPlatform;

StandInRoot::StandInRoot()
    : m_paths(m_temp.filePath(QStringLiteral("root")), HostPaths::currentUserName())
    , m_generator(m_paths)
{
    m_generator.createSkeleton();
    m_generator.installStandIns();
}

// Ends the processes started from the root while the root still exists; the members, including the
// temporary folder, are destroyed after this body.
StandInRoot::~StandInRoot()
{
    HostRoots::stopRootProcesses(m_paths);
}

ProcessResult StandInRoot::run(HostTools::StandInPrograms::Location program, const QStringList &arguments,
                               std::optional<QByteArray> input) const
{
    // The pointer to a member function picks which program's path in m_paths to run.
    return runProcess({(m_paths.*program)(), arguments, std::move(input), std::chrono::seconds(30)});
}

QString StandInRoot::dockAgent() const
{
    // The service lives in the gui domain of the effective user's identifier.
    return QStringLiteral("gui/%1/com.apple.Dock.agent").arg(::geteuid());
}

ProcessResult StandInRoot::kickstart() const
{
    return run(&HostPaths::launchctlTool,
               {QStringLiteral("kickstart"), QStringLiteral("-k"), QStringLiteral("-p"), dockAgent()});
}

QList<qint64> StandInRoot::dockProcesses() const
{
    // -u limits the match to the current user's processes named exactly Dock.
    const ProcessResult result = run(&HostPaths::pgrepTool, {QStringLiteral("-x"), QStringLiteral("-u"),
                                                             QString::number(::geteuid()), QStringLiteral("Dock")});
    QList<qint64> pids;
    // Splitting pgrep's output on newlines leaves an empty last element after the final newline;
    // it is skipped here.
    for (const QByteArray &line : result.standardOutput.split('\n')) {
        if (!line.isEmpty()) {
            pids.append(line.toLongLong());
        }
    }
    return pids;
}

void StandInRoot::injectFault(const QString &scope, const QString &aspect, const QByteArray &content) const
{
    HostTools::FaultInjection::inject(m_paths.controlDirectory(), scope, aspect, content);
}

// Returns nothing if no record for this pid appears before waitUntil's deadline. An older Dock's
// record is ignored until the matching one replaces it.
std::optional<PropertyListDictionary> StandInRoot::shownBy(qint64 pid) const
{
    std::optional<PropertyListDictionary> shown;
    waitUntil([&] {
        QFile file(StandInLocations::dockShownFile(m_paths));
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        const PropertyList record = PropertyListCodec::decode(file.readAll());
        const PropertyList *shownPid = record.asDictionary()->value(QStringLiteral("pid"));
        if (!shownPid || shownPid->asInteger() != pid) {
            return false;
        }
        shown = *record.asDictionary()->value(QStringLiteral("domain"))->asDictionary();
        return true;
    });
    return shown;
}

bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(BerthixTesting::patience(std::chrono::seconds(30)));
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        // processEvents delivers queued Qt signals, such as the watcher's, while the condition is
        // polled every 5 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

qint64 spawnedPid(const ProcessResult &result)
{
    const QByteArray prefix = "service spawned with pid: ";
    const QByteArray output = result.standardOutput.trimmed();
    // For example, "service spawned with pid: 4321\n" is trimmed, the prefix is dropped and 4321
    // is returned; any other output returns 0.
    return output.startsWith(prefix) ? output.mid(prefix.size()).toLongLong() : 0;
}
