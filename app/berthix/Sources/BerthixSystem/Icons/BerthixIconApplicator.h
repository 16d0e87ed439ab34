#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <BerthixSystem/Icons/BerthixIconPhysicalSnapshot.h>
#include <BerthixSystem/Icons/BerthixPreparedIcon.h>

class BerthixDockApp;

// The one component that changes the icon an application bundle shows, reads it back and puts an earlier state
// back, through the workspace's custom icons and the launch-services register tool. Holds no state and takes no
// lock; every call blocks (run it on a work lane) and reports failure as false, absent or empty, never by throwing.
// Only the applications' `path` is read.
class BerthixIconApplicator
{
public:
    BerthixIconApplicator() = default;

    // The image at `iconPath` becomes the bundle's custom icon. A missing file or one that is not an image changes
    // nothing.
    bool apply(const QString &iconPath, const BerthixDockApp &app) const;
    bool clearIcon(const BerthixDockApp &app) const;
    // Re-registers the existing bundles with one run of the register tool; true when it exited with status 0.
    bool refreshIconRegistration(const QList<BerthixDockApp> &apps) const;
    // Resolved paths of the regular running applications among them, once per running instance.
    QStringList runningAppPaths(const QList<BerthixDockApp> &apps) const;
    // Resolved paths of the running applications (keys: application paths) whose shown icon does not match their
    // icon file (values).
    QStringList staleRunningAppPaths(const QHash<QString, QString> &iconMap) const;
    BerthixIconPhysicalSnapshot captureIcon(const BerthixDockApp &app) const;
    // Whether the application's path, links followed, leads to an application bundle: every change here refuses any
    // other folder, which is the user's, and records why.
    bool acceptsCustomIcon(const BerthixDockApp &app) const;
    // The icon fingerprint of the icon the bundle shows now, custom or built in.
    std::optional<QString> currentIconFingerprint(const BerthixDockApp &app) const;
    // Puts the snapshot's state back, a link or a regular file that stood as the icon file included; true only when
    // the bundle then reads back as captured.
    bool restoreIcon(const BerthixIconPhysicalSnapshot &snapshot, const BerthixDockApp &app) const;

    // The decoding and encoding of apply(iconPath, app) and of captureIcon(app), done ahead and on any thread. A
    // file that cannot be prepared is left to apply() to refuse.
    BerthixPreparedIcon prepare(const QString &iconPath, const BerthixDockApp &app) const;
    // captureIcon(app): the preparation's capture while the bundle's icon files are as they were then.
    BerthixIconPhysicalSnapshot captureIcon(const BerthixPreparedIcon &icon, const BerthixDockApp &app) const;
    // apply(iconPath, app) with the picture prepared ahead.
    bool apply(const BerthixPreparedIcon &icon, const BerthixDockApp &app) const;
    // currentIconFingerprint(app) once apply(icon, app) has succeeded, without reading the bundle back.
    std::optional<QString> fingerprintAfterApplying(const BerthixPreparedIcon &icon, const BerthixDockApp &app) const;

    // The 64-bit FNV-1a hash of the bytes in lower-case hexadecimal without leading zeros.
    static QString stableFingerprint(QByteArrayView bytes);

private:
    static bool hasCustomIcon(const QString &path);
    static void touch(const QString &path);
};
