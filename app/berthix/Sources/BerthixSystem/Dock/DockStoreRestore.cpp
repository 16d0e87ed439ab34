/*
 * Puts the two managed Dock fields back to their launch-baseline values, each only while the live
 * Dock still shows what Berthix last wrote there. Fields that pass are copied from the baseline
 * into a copy of the live Dock. The Dock is written, restarted and verified only when that copy
 * differs from the live Dock.
 */
#include "DockStoreCore.h"

#include <BerthixSystem/Dock/DockManagedState.h>

namespace BerthixSystem {

BerthixDockManagedRestoreResult DockStoreCore::restoreManagedDockSync(
    const QByteArray &launchBaseline, const std::optional<QByteArray> &lastManagedState,
    const std::optional<QString> &lastWrittenFingerprint)
{
    // No managed state means Berthix never wrote, so nothing is parsed or compared.
    if (!lastManagedState)
        return BerthixDockManagedRestoreResult::noChanges();

    // Each parse gets its own error, so a damaged baseline and a damaged managed state are told
    // apart.
    const DockPlist::Dictionary baseline =
        DockPlist::parseDictionary(launchBaseline, BerthixDockStoreError::invalidDockPlist());
    const DockPlist::Dictionary lastState =
        DockPlist::parseDictionary(*lastManagedState, BerthixDockStoreError::invalidManagedDockState());
    // A state that is not the one written must not decide what is put back.
    if (lastWrittenFingerprint && *lastWrittenFingerprint != DockManagedState::managedFingerprint(lastState))
        throw BerthixDockStoreError::invalidManagedDockState();

    const DockPlist::Dictionary current = exportDockDictionary();
    // Starting from the live Dock keeps every key outside the two managed fields as it is now, not
    // as it was at launch.
    DockPlist::Dictionary restored = current;
    BerthixDockManagedRestoreResult result;

    // A field restores only while the Dock still shows what Berthix last wrote there; anything else is the
    // user's (or another program's) change and stays.
    if (DockManagedState::contentFingerprint(current) == DockManagedState::contentFingerprint(lastState)) {
        copyManagedField(BerthixDockManagedField::persistentApps, baseline, restored);
        result.restoredFields.append(BerthixDockManagedField::persistentApps);
    } else {
        result.preservedExternalFields.append(BerthixDockManagedField::persistentApps);
    }

    const QString staticOnlyKey = toRaw(BerthixDockManagedField::staticOnly);
    if (DockManagedState::PlistField::of(current, staticOnlyKey)
            .isEqual(DockManagedState::PlistField::of(lastState, staticOnlyKey))) {
        copyManagedField(BerthixDockManagedField::staticOnly, baseline, restored);
        result.restoredFields.append(BerthixDockManagedField::staticOnly);
    } else {
        result.preservedExternalFields.append(BerthixDockManagedField::staticOnly);
    }

    // Fields can be listed as restored while nothing changes: when the baseline already equals the
    // live Dock, the result comes back with didChange still false.
    if (DockPlist::equal(restored, current))
        return result;

    // A failed verification throws, so didChange is set only after the Dock shows the restored
    // state.
    writeRestartAndVerify(restored, DockManagedState::managedFingerprint(restored),
                          DockManagedState::tileIdentityFingerprint(restored));
    result.didChange = true;
    return result;
}

} // namespace BerthixSystem
