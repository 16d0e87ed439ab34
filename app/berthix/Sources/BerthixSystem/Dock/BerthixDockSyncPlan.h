#pragma once

#include <QByteArray>
#include <QString>

// What a sync will write, computed before the Dock is touched so that it can be recorded first.
struct BerthixDockSyncPlan
{
    // The managed state of the planned Dock.
    QByteArray managedState;
    // Its managed fingerprint.
    QString fingerprint;
    // Its tile-identity fingerprint; used only to verify the write.
    QString verificationFingerprint;
    // Write even when the Dock already shows `fingerprint`, so that renewed tile identities reach the Dock.
    bool forceWrite = false;

    bool operator==(const BerthixDockSyncPlan &) const = default;
};

struct BerthixDockSyncResult
{
    // The Dock was written, restarted and verified.
    bool didChange = false;
    // The managed state of the Dock as verified, or as found when nothing was written.
    QByteArray managedState;
    QString fingerprint;

    bool operator==(const BerthixDockSyncResult &) const = default;
};
