/*
 * Builds the texts the style index compares: a SHA-256 hex digest of bytes, a file's revision
 * text, and a digest of an application's identity and source-file metadata that decodes no
 * picture.
 */
#include "BerthixIconStyleEngineFingerprints.h"

#include <QCryptographicHash>
#include <QStringList>

#include <BaseFingerprint/FileRevision.h>

#include <BerthixDomain/DockApp.h>
#include <BerthixSystem/Icons/StandardizedPath.h>

namespace BerthixSystem::IconStyleFingerprints {

QString stableFingerprint(QByteArrayView bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString fileFingerprint(const QString &path)
{
    return BaseFingerprint::FileRevision::text(BaseFingerprint::FileRevision::of(path));
}

QString sourceQuickFingerprint(const BerthixDockApp &app)
{
    const QString bundle = standardizedPath(app.path());
    const QString iconPath = app.iconPath() ? standardizedPath(*app.iconPath()) : QString();
    // Every field keeps a fixed position, with an empty string when absent, so the icon
    // fingerprint and the bundle fingerprint never shift into each other's place.
    const QStringList parts{
        app.bundleID(),
        bundle,
        fileFingerprint(bundle + QStringLiteral("/Contents/Info.plist")),
        iconPath,
        app.iconPath() ? fileFingerprint(iconPath) : QString(),
        app.iconPath() ? QString() : fileFingerprint(bundle),
    };
    // Joined with 0x1F, so adjacent fields such as "ab","c" and "a","bc" join differently unless a
    // field itself contains that character.
    return stableFingerprint(parts.join(QChar(0x1F)).toUtf8());
}

} // namespace BerthixSystem::IconStyleFingerprints
