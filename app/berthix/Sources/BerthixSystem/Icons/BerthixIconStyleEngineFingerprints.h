#pragma once

#include <QByteArrayView>
#include <QString>

class BerthixDockApp;

// The fingerprints by which the style engine tells whether a rendered icon still fits its sources. They are
// compared as texts by the style artifact index, so their exact form must not drift between versions.
namespace BerthixSystem::IconStyleFingerprints {

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits.
QString stableFingerprint(QByteArrayView bytes);

// "<modification time as seconds since 1970>|<size in bytes>" from the item's own attributes (a link is not
// followed). The time is the shortest decimal that reads back as the same double, with at least one digit after
// the point; an unreadable item gives "0.0|0".
QString fileFingerprint(const QString &path);

// Changes when the bundle is replaced, updated or moved, or when the configured icon file changes, without reading
// any picture: a digest of the bundle identifier, the standardised bundle and icon paths and the file fingerprints
// of the bundle's "Contents/Info.plist" and of the icon file (of the bundle directory when there is none).
QString sourceQuickFingerprint(const BerthixDockApp &app);

} // namespace BerthixSystem::IconStyleFingerprints
