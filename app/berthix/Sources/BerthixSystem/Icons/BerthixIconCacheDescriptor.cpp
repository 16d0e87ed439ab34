#include "BerthixIconCacheDescriptor.h"

#include <QDir>

#include <BaseFingerprint/FileRevision.h>
#include <BaseFingerprint/StableHash.h>

#include <BerthixDomain/DockApp.h>

BerthixIconCacheDescriptor BerthixIconCacheDescriptor::make(const BerthixDockApp &app,
                                                            const std::optional<QString> &cacheDirectory)
{
    const QString identity = app.bundleID() + u'|' + app.path() + u'|' + app.iconPath().value_or(QString());
    // An icon path inside the bundle's own resources is not an override, yet its file is still what changes when
    // the icon does.
    const QString sourcePath = app.iconPath().value_or(app.path());
    // The item itself, not what a symbolic link points to; cache files written by earlier runs are trusted only
    // when this text comes out the same.
    const QString fingerprint = QStringLiteral("v1|") + identity + u'|' + sourcePath + u'|'
                                + BaseFingerprint::FileRevision::text(BaseFingerprint::FileRevision::of(sourcePath));

    std::optional<QString> fileURL;
    if (cacheDirectory)
        fileURL = QDir(*cacheDirectory).filePath(fileName(identity));
    return {fingerprint, fingerprint, fileURL};
}

QString BerthixIconCacheDescriptor::fileName(const QString &identity)
{
    // Without leading zeros, so a name may be shorter than 16 digits; the names on disk depend on that form.
    return BaseFingerprint::stableHashText(identity.toUtf8()) + QStringLiteral(".iconcache");
}
