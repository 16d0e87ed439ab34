#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace HostPlatform::CustomIcons {

// A folder's custom icon is the file "Icon\r" inside it plus the custom-icon flag of the folder's Finder
// information. macOS keeps the picture in that file's resource fork; here the file holds the picture itself (the
// bytes of an image file, an Apple icon image as the workspace writes it).
inline constexpr char iconFileName[] = "Icon\r";

QString iconFilePath(const QString &folder);

// Every change below is made only on an application bundle (a folder with "Contents/Info.plist", reached through
// links if need be, see BundleFolder), checked on the folder it then writes into; any other folder is refused, with
// the reason recorded in the diagnostic log, and nothing of it is touched.

// Whether the folder's custom icon may change: true for an application bundle (links followed); otherwise false, and
// the refusal is recorded as every refused change below is.
bool acceptsCustomIcon(const QString &folder);

// The workspace's set-icon operation for an application bundle: the picture becomes its custom icon. False when the
// folder is no bundle, the picture is empty or a write fails. A link at the icon file (a bundle unpacked from an
// archive may carry one) is replaced by the picture; what it leads to is never written.
bool setIcon(const QByteArray &picture, const QString &folder);

// What the link at the folder's icon file says, exactly as written (a relative link stays relative); absent when the
// icon file is not a link.
std::optional<QString> iconFileLink(const QString &folder);

// The bytes of the folder's icon file when a regular file stands there (with the custom-icon flag or without it); a
// file larger than an image may be is not read. Absent otherwise, a link included.
std::optional<QByteArray> iconFileContents(const QString &folder);

// Puts a link back as the folder's icon file in place of whatever is there, and the custom-icon flag as given. False
// when the folder is no bundle or the link or the flag cannot be written.
bool restoreIconFileLink(const QString &folder, const QString &link, bool customIcon);

// Puts the bytes back as the folder's icon file, and the custom-icon flag as given. False when the folder is no
// bundle or the file or the flag cannot be written.
bool restoreIconFile(const QString &folder, const QByteArray &contents, bool customIcon);

// Removes the folder's custom icon (the file, or a link in its place, and the flag). True when none is left; false
// when the folder is no bundle.
bool clearIcon(const QString &folder);

// The custom-icon flag (the Finder information attribute).
bool hasCustomIcon(const QString &path);

// The image file of the icon the workspace shows for an item: "Icon\r" when the flag is set and the file exists,
// else an application bundle's own icon ("CFBundleIconFile", else "CFBundleIconName", in "Contents/Resources",
// ".icns" added to a name without extension). Empty when the item shows a generic icon.
QString shownIconFile(const QString &path);

} // namespace HostPlatform::CustomIcons
