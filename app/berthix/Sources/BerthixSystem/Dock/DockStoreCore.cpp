#include "DockStoreCore.h"

#include <BerthixSystem/Dock/DockCommandOutput.h>
#include <BerthixSystem/Dock/DockLiveSystem.h>
#include <BerthixSystem/Dock/DockTiles.h>

namespace BerthixSystem {

namespace {

// The new Dock is looked for 100 times, 0.05 s apart: about five seconds. The whole wait, lookups included, has one
// deadline: a hung lookup would otherwise hold the "dock" lane once per check.
constexpr int relaunchChecks = 100;
constexpr double relaunchPause = 0.05;
constexpr std::chrono::seconds relaunchWaitLimit{30};

// Every reading of the Dock passes here, so a Dock beyond the tile limit is refused before anything works on it.
DockPlist::Dictionary parsedExport(const QByteArray &bytes)
{
    DockPlist::Dictionary dock = DockPlist::parseDictionary(bytes, BerthixDockStoreError::invalidDockPlist());
    if (DockTiles::tileCount(dock) > DockTiles::tileLimit)
        throw BerthixDockStoreError::tooManyTiles();
    return dock;
}

} // namespace

DockStoreCore::DockStoreCore(BerthixDockStore::SystemAccess access, const HostPaths &host)
    : m_access(std::move(access))
    , m_defaultsPath(host.defaultsTool())
    , m_launchctlPath(host.launchctlTool())
    , m_presentationEnvironment(DockPresentation::Environment::ofHost(host))
{
}

QByteArray DockStoreCore::exportDock()
{
    return m_access.commandRunner(m_defaultsPath, DockLiveSystem::exportArguments(), std::nullopt);
}

DockPlist::Dictionary DockStoreCore::exportDockDictionary()
{
    return parsedExport(exportDock());
}

QByteArray DockStoreCore::backupDockSync()
{
    const QByteArray bytes = exportDock();
    // Parsed only as a check; the caller keeps the exact bytes.
    parsedExport(bytes);
    return bytes;
}

QList<BerthixDockLayoutItem> DockStoreCore::currentDockItemsSync()
{
    const DockPlist::Dictionary dock = exportDockDictionary();
    return DockTiles::dockItems(DockTiles::pinnedTiles(dock) + DockTiles::shownRecentTiles(dock));
}

QList<BerthixDockLayoutItem> DockStoreCore::currentPinnedDockItemsSync()
{
    return DockTiles::dockItems(DockTiles::pinnedTiles(exportDockDictionary()));
}

BerthixDockPresentationSettings DockStoreCore::currentPresentationSettingsSync()
{
    return DockPresentation::resolvedPresentationSettings(exportDockDictionary(), m_presentationEnvironment);
}

BerthixDockObservation DockStoreCore::currentObservationSync()
{
    const DockPlist::Dictionary dock = exportDockDictionary();
    const QList<DockPlist::Dictionary> pinned = DockTiles::pinnedTiles(dock);
    return {DockTiles::dockItems(pinned + DockTiles::shownRecentTiles(dock)), DockTiles::dockItems(pinned),
            DockPresentation::resolvedPresentationSettings(dock, m_presentationEnvironment)};
}

std::int32_t DockStoreCore::restartDockOrThrow()
{
    const QStringList arguments = {QStringLiteral("kickstart"), QStringLiteral("-k"), QStringLiteral("-p"),
                                   DockLiveSystem::dockLaunchAgentTarget()};
    const QByteArray output = m_access.commandRunner(m_launchctlPath, arguments, std::nullopt);
    if (const std::optional<std::int32_t> processID = DockCommandOutput::kickstartProcessIdentifier(output))
        return *processID;
    throw BerthixDockStoreError::commandFailed(
        QStringLiteral("launchctl kickstart did not return the Dock process identifier"));
}

void DockStoreCore::restartDockAndWait()
{
    const std::int32_t processID = restartDockOrThrow();
    if (!m_access.waitsForDockRelaunch)
        return;
    const auto deadline = m_access.clock() + relaunchWaitLimit;
    for (int check = 1; check <= relaunchChecks; ++check) {
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - m_access.clock());
        if (remaining <= std::chrono::milliseconds::zero())
            break;
        if (m_access.dockProcessIDs(remaining).contains(processID))
            return;
        if (check < relaunchChecks)
            m_access.sleeper(relaunchPause);
    }
    throw BerthixDockStoreError::dockRelaunchTimedOut();
}

void DockStoreCore::copyManagedField(BerthixDockManagedField field, const DockPlist::Dictionary &source,
                                     DockPlist::Dictionary &target)
{
    // A parsed property list has no null values, so there is no "present without a value" to refuse here.
    const QString key = toRaw(field);
    if (const DockPlist::Value *value = DockPlist::entry(source, key))
        target.set(key, *value);
    else
        target.remove(key);
}

} // namespace BerthixSystem
