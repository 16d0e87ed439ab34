#pragma once

#include <HostPaths/HostPaths.h>
#include <HostPlatform/ProcessRunner.h>

#include <unistd.h>

namespace BerthixBenchmark {

// The bare cost of handing the Dock a layout through the stand-ins of a host root alone, the floor of a profile
// switch: the Dock's domain exported and imported again, the Dock restarted, and the wait for the new Dock, as the
// product waits for it.
inline void bareDockRound(const HostPaths &paths)
{
    const auto run = [](const QString &program, const QStringList &arguments,
                        std::optional<QByteArray> input = std::nullopt) {
        return HostPlatform::runProcess({program, arguments, std::move(input), std::chrono::seconds(30)})
            .standardOutput;
    };
    const auto dockProcesses = [&run, &paths] {
        return run(paths.pgrepTool(),
                   {QStringLiteral("-x"), QStringLiteral("-u"), QString::number(::geteuid()), QStringLiteral("Dock")});
    };
    const QByteArray dock =
        run(paths.defaultsTool(), {QStringLiteral("export"), QStringLiteral("com.apple.dock"), QStringLiteral("-")});
    run(paths.defaultsTool(), {QStringLiteral("import"), QStringLiteral("com.apple.dock"), QStringLiteral("-")}, dock);
    const QByteArray before = dockProcesses();
    run(paths.launchctlTool(), {QStringLiteral("kickstart"), QStringLiteral("-k"), QStringLiteral("-p"),
                                QStringLiteral("gui/%1/com.apple.Dock.agent").arg(::geteuid())});
    for (QByteArray now = dockProcesses(); now.isEmpty() || now == before; now = dockProcesses()) {
    }
}

} // namespace BerthixBenchmark
