#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>

#include <HostPaths/HostPaths.h>

// The store's way into the live system: the host's commands and the Dock's preferences.
namespace BerthixSystem::DockLiveSystem {

// A hung command must not hold the "dock" lane for ever; the limit is generous so that a slow but working
// system never trips it.
inline constexpr std::chrono::seconds commandTimeLimit{60};

// "export com.apple.dock -" and "import com.apple.dock -".
QStringList exportArguments();
QStringList importArguments();
// "gui/<effective user id>/com.apple.Dock.agent".
QString dockLaunchAgentTarget();

// Runs the executable with the arguments (no shell, no search path) and optional standard input, reading both
// output streams concurrently. A failure status throws `commandFailed` with the trimmed standard error; a
// command that outlives the time limit is stopped and reported the same way.
QByteArray run(const QString &executablePath, const QStringList &arguments, const std::optional<QByteArray> &input);
QByteArray run(const QString &executablePath, const QStringList &arguments, const std::optional<QByteArray> &input,
               std::chrono::milliseconds timeLimit);

// The Dock processes of this user, from pgrep; any failure, and a pgrep that outlives the limit, give the empty set.
QSet<std::int32_t> dockProcessIDs(const QString &pgrepPath, std::chrono::milliseconds timeLimit);

// Sets or removes the two managed keys of the Dock's preference domain from the given property list.
// Throws `invalidDockPlist` for a top level that is not a dictionary and `preferenceSynchronizationFailed` when the
// domain cannot be written.
void writeDock(const HostPaths &host, const QByteArray &propertyList);

void sleep(double seconds);

} // namespace BerthixSystem::DockLiveSystem
