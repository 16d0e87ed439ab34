#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <BerthixDomain/DockApp.h>
#include <BerthixSystem/Icons/BerthixIconPhysicalSnapshot.h>
#include <BerthixSystem/Icons/BerthixPreparedIcon.h>

// How icon management changes the icons of application bundles in place. Every call is synchronous and is made
// on icon management's serial lane "icon-mutation", except prepareIcon(), which changes nothing and runs ahead on
// any lane.
class BerthixIconPhysicalApplying
{
public:
    virtual ~BerthixIconPhysicalApplying() = default;

    // Called only for applications that are not system applications; true means the icon is on the bundle.
    virtual bool apply(const QString &iconPath, const BerthixDockApp &app) = 0;
    // Removes a custom icon when no snapshot is to be put back.
    virtual bool clearIcon(const BerthixDockApp &app) = 0;
    virtual bool refreshIconRegistration(const QList<BerthixDockApp> &apps) = 0;
    // Non-empty means running.
    virtual QStringList runningAppPaths(const QList<BerthixDockApp> &apps) = 0;
    // Keys are application paths, values icon file paths; non-empty means stale.
    virtual QStringList staleRunningAppPaths(const QHash<QString, QString> &iconMap) = 0;
    // Taken before the first change to an application. By default an empty snapshot.
    virtual BerthixIconPhysicalSnapshot captureIcon(const BerthixDockApp &app);
    // Kept after a change, to tell later whether somebody else changed the icon. By default absent.
    virtual std::optional<QString> currentIconFingerprint(const BerthixDockApp &app);
    // True means restored. By default true.
    virtual bool restoreIcon(const BerthixIconPhysicalSnapshot &snapshot, const BerthixDockApp &app);
    // Whether the application's bundle may be written at all: false for a path that leads to no application bundle,
    // which every call above then refuses, with the reason logged. By default true.
    virtual bool acceptsCustomIcon(const BerthixDockApp &app);

    // A change of the application's icon to the file, prepared ahead of its turn. By default nothing is prepared,
    // and the three calls below fall back to captureIcon(), apply() and currentIconFingerprint().
    virtual BerthixPreparedIcon prepareIcon(const QString &iconPath, const BerthixDockApp &app);
    // captureIcon(app) in the prepared change's turn.
    virtual BerthixIconPhysicalSnapshot capturePrepared(const BerthixPreparedIcon &icon, const BerthixDockApp &app);
    // apply(icon.iconPath, app) in its turn.
    virtual bool applyPrepared(const BerthixPreparedIcon &icon, const BerthixDockApp &app);
    // currentIconFingerprint(app) once applyPrepared() has succeeded.
    virtual std::optional<QString> fingerprintAfterApplying(const BerthixPreparedIcon &icon, const BerthixDockApp &app);
};
