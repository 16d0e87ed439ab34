#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

#include <BerthixSystem/Dock/BerthixDockManagedField.h>
#include <BerthixSystem/Dock/BerthixDockManagedRestoreResult.h>
#include <BerthixSystem/Dock/BerthixDockStore.h>
#include <BerthixSystem/Dock/BerthixDockSyncPlan.h>
#include <BerthixSystem/Dock/DockPlist.h>
#include <BerthixSystem/Dock/DockPresentationReading.h>

namespace BerthixSystem {

// The blocking bodies of the Dock store. They run only on the store's serial lane, one at a time, which is
// what makes `usedGUIDs` safe without a lock.
class DockStoreCore
{
public:
    DockStoreCore(BerthixDockStore::SystemAccess access, const HostPaths &host);

    // The Dock's whole domain as `defaults export` prints it, checked to be a dictionary.
    QByteArray backupDockSync();
    QList<BerthixDockLayoutItem> currentDockItemsSync();
    QList<BerthixDockLayoutItem> currentPinnedDockItemsSync();
    BerthixDockPresentationSettings currentPresentationSettingsSync();
    BerthixDockObservation currentObservationSync();

    // The new Dock's process identifier.
    std::int32_t restartDockOrThrow();
    void restartDockAndWait();

    BerthixDockSyncPlan prepareDockSyncSync(const QList<BerthixDockLayoutItem> &orderedItems,
                                            bool refreshTileIdentities);
    BerthixDockSyncResult applyDockSyncSync(const BerthixDockSyncPlan &plan);

    BerthixDockManagedRestoreResult restoreManagedDockSync(const QByteArray &launchBaseline,
                                                           const std::optional<QByteArray> &lastManagedState,
                                                           const std::optional<QString> &lastWrittenFingerprint);

    // Sets the field in `target` to its value in `source`, or removes it when `source` lacks it.
    static void copyManagedField(BerthixDockManagedField field, const DockPlist::Dictionary &source,
                                 DockPlist::Dictionary &target);

private:
    QByteArray exportDock();
    DockPlist::Dictionary exportDockDictionary();
    // Writes the whole dictionary, restarts the Dock and reads it back until it shows both fingerprints three
    // times in a row; returns the Dock as verified.
    DockPlist::Dictionary writeRestartAndVerify(const DockPlist::Dictionary &dock, const QString &expectedFingerprint,
                                                const QString &expectedTileIdentityFingerprint);
    std::optional<DockPlist::Dictionary> verificationRead();

    BerthixDockStore::SystemAccess m_access;
    QString m_defaultsPath;
    QString m_launchctlPath;
    DockPresentation::Environment m_presentationEnvironment;
    // Identities a new tile identity must avoid; rebuilt by every plan.
    QSet<std::int64_t> m_usedGUIDs;
};

} // namespace BerthixSystem
