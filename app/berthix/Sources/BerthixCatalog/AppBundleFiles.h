#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>

#include <BaseFingerprint/FileRevision.h>

namespace BerthixCatalog {

// Writes `text` at `out`, which has room for three bytes per code unit, as the UTF-8 that QString::toUtf8 gives (and
// so the file system's encoding, and the bytes fingerprints have always hashed): a lone surrogate becomes "?". Answers
// where it ends.
char *writeUtf8(QStringView text, char *out);

// A bundle folder as its name below an open folder, so that what is read inside it is looked up from there without
// walking the whole path again; or, with AT_FDCWD, as its whole path. The name is followed by a terminating zero.
struct BundleLocation
{
    int folder = -1;
    QByteArrayView name;
};

// A bundle's "Contents/Info.plist", read through one descriptor, with the file's own attributes.
struct InfoPlistFile
{
    QByteArray bytes;
    std::optional<BaseFingerprint::FileRevision> attributes;
    // No part of the path below the open folder is a link, so the bundle's "Contents" is its own folder.
    bool linkFree = false;
};

// Absent when the file cannot be read (missing, not a regular file, too large). A linked file is read through its
// link and keeps the link's attributes.
std::optional<InfoPlistFile> readInfoPlist(const BundleLocation &bundle, const QString &bundlePath);

// The attributes of the bundle folder itself, never of what a link in its place points to.
std::optional<BaseFingerprint::FileRevision> attributesOf(const BundleLocation &bundle);

// An existing item by its canonical path, with its own attributes when they could be read.
struct ResolvedItem
{
    QString path;
    std::optional<BaseFingerprint::FileRevision> attributes;
};

// The icon file that `iconName` names in the bundle's resources (".icns" added to a name without an extension), by its
// canonical path; absent when there is none. A name that climbs out of the resources with ".." is refused: the
// property list comes from whoever made the bundle, and must not point the catalog at files elsewhere.
std::optional<ResolvedItem> resolveIcon(const BundleLocation &bundle, const QString &bundlePath,
                                        const std::optional<QString> &iconName, bool contentsLinkFree);

} // namespace BerthixCatalog
