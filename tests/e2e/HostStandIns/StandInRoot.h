#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <HostPaths/HostPaths.h>
#include <HostPlatform/ProcessRunner.h>
#include <HostPlatform/PropertyList.h>
#include <HostRoots/HostRootGenerator.h>
#include <HostTools/StandInPrograms.h>
#include <TestSupport/TemporaryDirectory.h>

// A temporary host root with the stand-ins installed, for driving them as the product does. Everything the test
// started from the root's programs (Docks, launched applications) is ended when it goes.
class StandInRoot
{
public:
    StandInRoot();
    ~StandInRoot();

    const HostPaths &paths() const { return m_paths; }
    const HostRoots::HostRootGenerator &generator() const { return m_generator; }

    // Runs a stand-in through the product's process runner, with a time limit that only a hung program reaches.
    HostPlatform::ProcessResult run(HostTools::StandInPrograms::Location program, const QStringList &arguments,
                                    std::optional<QByteArray> input = std::nullopt) const;

    HostPlatform::ProcessResult kickstart() const;
    QList<qint64> dockProcesses() const; // what pgrep answers, as the product asks it
    QString dockAgent() const;

    void injectFault(const QString &scope, const QString &aspect, const QByteArray &content = {}) const;

    // The Dock's shown state once the Dock with this process identifier has recorded it.
    std::optional<HostPlatform::PropertyListDictionary> shownBy(qint64 pid) const;

private:
    BerthixTesting::TemporaryDirectory m_temp;
    HostPaths m_paths;
    HostRoots::HostRootGenerator m_generator;
};

// Runs the event loop until the condition holds; false when a generous deadline passes first.
bool waitUntil(const std::function<bool()> &condition);

// The identifier that launchctl printed ("service spawned with pid: <pid>"), or 0.
qint64 spawnedPid(const HostPlatform::ProcessResult &result);
