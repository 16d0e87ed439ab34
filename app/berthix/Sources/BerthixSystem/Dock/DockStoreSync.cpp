/*
 * Builds a Berthix Dock layout and writes it in two steps. prepareDockSyncSync turns the ordered
 * layout items into tiles over the live Dock and returns a plan holding the managed state and its
 * fingerprints. applyDockSyncSync later copies the plan's managed fields into the Dock as it is
 * then. Every write goes through writeRestartAndVerify, which writes, restarts the Dock and polls
 * until the Dock shows both expected fingerprints.
 */
#include "DockStoreCore.h"

#include <BerthixSystem/Dock/DockManagedState.h>
#include <BerthixSystem/Dock/DockTileWriter.h>
#include <BerthixSystem/Dock/DockTiles.h>

namespace BerthixSystem {

namespace {

// A write counts as verified after three matching reads in a row, out of at most twenty, 0.1 s apart.
constexpr int verificationReads = 20;
constexpr int verificationMatches = 3;
// No pause follows the last read, so the pauses add up to at most 1.9 s (19 × 0.1 s).
constexpr double verificationPause = 0.1;

const QString persistentAppsKey = QStringLiteral("persistent-apps");
const QString staticOnlyKey = QStringLiteral("static-only");

} // namespace

BerthixDockSyncPlan DockStoreCore::prepareDockSyncSync(const QList<BerthixDockLayoutItem> &orderedItems,
                                                       bool refreshTileIdentities)
{
    DockPlist::Dictionary dock = exportDockDictionary();
    // Taken afresh on every prepare from all three tile lists, so identities issued later avoid
    // every tile the Dock holds.
    m_usedGUIDs = DockTileWriter::collectUsedGUIDs(dock);
    const QHash<QString, DockPlist::Dictionary> existing = DockTileWriter::existingTiles(dock);
    // Taken before the tiles are replaced, so the comparison below sees whether the new layout
    // changes the Dock's content.
    const QString oldContent = DockManagedState::contentFingerprint(dock);

    QList<DockPlist::Dictionary> tiles;
    for (const BerthixDockLayoutItem &item : orderedItems) {
        if (const std::optional<QString> separator = item.separatorType()) {
            tiles.append(DockTileWriter::separatorTile(*separator));
            continue;
        }
        // An incomplete item has no place in the Dock.
        const std::optional<BerthixDockApp> app = item.asDockApp();
        if (!app)
            continue;
        // When identities are refreshed, no existing tile is offered and every app tile is built
        // new. Otherwise the tile with the same bundle identifier is offered, and it is kept only
        // if its path still matches.
        const auto found = refreshTileIdentities ? existing.cend() : existing.constFind(app->bundleID());
        tiles.append(DockTileWriter::applicationTile(*app, found != existing.cend() ? &found.value() : nullptr));
    }

    dock.set(persistentAppsKey, DockPlist::Value(DockPlist::arrayOf(tiles)));
    dock.set(staticOnlyKey, DockPlist::Value::boolean(false));

    // A changed layout renews every identity, so the Dock cannot mistake a new arrangement for its old tiles.
    bool forceWrite = false;
    if (refreshTileIdentities || DockManagedState::contentFingerprint(dock) != oldContent) {
        DockTileWriter::refreshGUIDs(tiles, m_usedGUIDs);
        // refreshGUIDs edits the local list, so the array is set again to carry the new identities
        // into the dock.
        dock.set(persistentAppsKey, DockPlist::Value(DockPlist::arrayOf(tiles)));
        forceWrite = true;
    }

    BerthixDockSyncPlan plan;
    plan.managedState = DockManagedState::managedStateData(dock);
    plan.fingerprint = DockManagedState::managedFingerprint(dock);
    plan.verificationFingerprint = DockManagedState::tileIdentityFingerprint(dock);
    plan.forceWrite = forceWrite;
    return plan;
}

BerthixDockSyncResult DockStoreCore::applyDockSyncSync(const BerthixDockSyncPlan &plan)
{
    const DockPlist::Dictionary managed =
        DockPlist::parseDictionary(plan.managedState, BerthixDockStoreError::invalidManagedDockState());
    const DockPlist::Dictionary current = exportDockDictionary();

    // An unforced plan whose fingerprint the live Dock already shows writes nothing and reports
    // the live state.
    if (!plan.forceWrite && DockManagedState::managedFingerprint(current) == plan.fingerprint)
        return BerthixDockSyncResult{false, DockManagedState::managedStateData(current), plan.fingerprint};

    // Built from the Dock as it is now, so keys changed since the plan was prepared survive; only
    // the two managed fields come from the plan.
    DockPlist::Dictionary target = current;
    copyManagedField(BerthixDockManagedField::persistentApps, managed, target);
    copyManagedField(BerthixDockManagedField::staticOnly, managed, target);
    const DockPlist::Dictionary verified =
        writeRestartAndVerify(target, plan.fingerprint, plan.verificationFingerprint);
    // The result carries the state the Dock was read back with, not the plan's own bytes.
    return BerthixDockSyncResult{true, DockManagedState::managedStateData(verified),
                                 DockManagedState::managedFingerprint(verified)};
}

DockPlist::Dictionary DockStoreCore::writeRestartAndVerify(const DockPlist::Dictionary &dock,
                                                           const QString &expectedFingerprint,
                                                           const QString &expectedTileIdentityFingerprint)
{
    m_access.dockWriter(DockPlist::encodeXml(dock));
    restartDockAndWait();

    int matches = 0;
    for (int read = 1; read <= verificationReads; ++read) {
        const std::optional<DockPlist::Dictionary> shown = verificationRead();
        const bool match = shown && DockManagedState::managedFingerprint(*shown) == expectedFingerprint
                           && DockManagedState::tileIdentityFingerprint(*shown) == expectedTileIdentityFingerprint;
        // A miss resets the count: match, match, miss, match, match, match returns on the sixth
        // read.
        matches = match ? matches + 1 : 0;
        if (matches == verificationMatches)
            return *shown;
        if (read < verificationReads)
            m_access.sleeper(verificationPause);
    }
    throw BerthixDockStoreError::verificationFailed();
}

std::optional<DockPlist::Dictionary> DockStoreCore::verificationRead()
{
    // A read that fails or shows no dictionary is a miss, not an error: the Dock may still be starting.
    try {
        return exportDockDictionary();
    } catch (const BerthixDockStoreError &) {
        return std::nullopt;
    }
}

} // namespace BerthixSystem
