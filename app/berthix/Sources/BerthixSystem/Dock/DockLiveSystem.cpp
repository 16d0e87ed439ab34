/*
 * Carries out the store's work on the live host. Commands run through the host process runner
 * under a time limit, and Dock processes are looked up with pgrep for the effective user. Writes
 * go into the com.apple.dock preference domain. A failed command becomes a commandFailed error,
 * and a failed write becomes preferenceSynchronizationFailed. A failed pgrep gives an empty set,
 * so the caller's polling simply goes on.
 */
#include "DockLiveSystem.h"

#include <thread>

#include <unistd.h>

#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/ProcessRunner.h>

#include <BerthixSystem/Dock/BerthixDockManagedField.h>
#include <BerthixSystem/Dock/BerthixDockStoreError.h>
#include <BerthixSystem/Dock/DockCommandOutput.h>
#include <BerthixSystem/Dock/DockPlist.h>

namespace BerthixSystem::DockLiveSystem {

namespace {

const QString dockDomain = QStringLiteral("com.apple.dock");

// The effective user ID, not the real one, names both the launchd GUI domain and the pgrep user
// filter.
QString effectiveUserID()
{
    return QString::number(::geteuid());
}

} // namespace

QStringList exportArguments()
{
    return {QStringLiteral("export"), dockDomain, QStringLiteral("-")};
}

QStringList importArguments()
{
    return {QStringLiteral("import"), dockDomain, QStringLiteral("-")};
}

QString dockLaunchAgentTarget()
{
    return QStringLiteral("gui/") + effectiveUserID() + QStringLiteral("/com.apple.Dock.agent");
}

QByteArray run(const QString &executablePath, const QStringList &arguments, const std::optional<QByteArray> &input)
{
    // Uses commandTimeLimit, 60 seconds.
    return run(executablePath, arguments, input, commandTimeLimit);
}

QByteArray run(const QString &executablePath, const QStringList &arguments, const std::optional<QByteArray> &input,
               std::chrono::milliseconds timeLimit)
{
    const HostPlatform::ProcessResult result =
        HostPlatform::runProcess(HostPlatform::ProcessCommand{executablePath, arguments, input, timeLimit});
    switch (result.outcome) {
    case HostPlatform::ProcessResult::Outcome::Exited:
        if (result.exitCode == 0)
            return result.standardOutput;
        // A nonzero exit and a crash both carry the command's trimmed standard error, which is
        // empty when the command wrote nothing there.
        throw BerthixDockStoreError::commandFailed(DockCommandOutput::failureMessage(result.standardError));
    case HostPlatform::ProcessResult::Outcome::Crashed:
        throw BerthixDockStoreError::commandFailed(DockCommandOutput::failureMessage(result.standardError));
    case HostPlatform::ProcessResult::Outcome::TimedOut:
        // Example: a 60000 ms limit reports "within 60 seconds"; a limit under one second
        // truncates to 0.
        throw BerthixDockStoreError::commandFailed(
            QStringLiteral("%1 did not finish within %2 seconds")
                .arg(executablePath)
                .arg(std::chrono::duration_cast<std::chrono::seconds>(timeLimit).count()));
    case HostPlatform::ProcessResult::Outcome::FailedToStart:
        break;
    }
    // Reached on a failure to start, with the process runner's own failure text as the message.
    throw BerthixDockStoreError::commandFailed(result.failure);
}

QSet<std::int32_t> dockProcessIDs(const QString &pgrepPath, std::chrono::milliseconds timeLimit)
{
    // -x matches the whole process name "Dock" exactly, so a process whose name only contains it
    // is not listed; -u restricts the match to the effective user.
    const QStringList arguments = {QStringLiteral("-x"), QStringLiteral("-u"), effectiveUserID(),
                                   QStringLiteral("Dock")};
    const HostPlatform::ProcessResult result =
        HostPlatform::runProcess(HostPlatform::ProcessCommand{pgrepPath, arguments, std::nullopt, timeLimit});
    // No match, a failure to run and a hang all read as "no Dock yet": the caller's polling decides.
    if (!result.succeeded())
        return {};
    return DockCommandOutput::listedProcessIdentifiers(result.standardOutput);
}

void writeDock(const HostPaths &host, const QByteArray &propertyList)
{
    // Parsed before the domain is opened, so a bad property list throws without touching the
    // preferences.
    const DockPlist::Dictionary dock =
        DockPlist::parseDictionary(propertyList, BerthixDockStoreError::invalidDockPlist());
    try {
        HostPlatform::PreferenceDomain domain(host, dockDomain);
        // Only the managed keys: anything the Dock changed meanwhile in its other keys stays.
        domain.update([&dock](DockPlist::Dictionary &preferences) {
            // A managed key missing from the given dictionary is removed from the preferences, so
            // these keys end up exactly as given.
            for (const BerthixDockManagedField field : allBerthixDockManagedFields) {
                const QString key = toRaw(field);
                if (const DockPlist::Value *value = DockPlist::entry(dock, key))
                    preferences.set(key, *value);
                else
                    preferences.remove(key);
            }
        });
    } catch (const HostPlatform::PreferenceDomainError &) {
        // The domain error's details are not carried into the store's error.
        throw BerthixDockStoreError::preferenceSynchronizationFailed();
    }
}

void sleep(double seconds)
{
    // Fractional seconds are kept: 0.25 sleeps for 250 ms.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace BerthixSystem::DockLiveSystem
