#pragma once

#include <QByteArray>
#include <QString>

namespace HostPlatform::CustomIcons {

// A folder's custom icon is the file "Icon\r" inside it plus the custom-icon flag of the folder's Finder
// information. macOS keeps the picture in that file's resource fork; here the file holds the picture itself (the
// bytes of an image file, an Apple icon image as the workspace writes it).
inline constexpr char iconFileName[] = "Icon\r";

QString iconFilePath(const QString &folder);

// The workspace's set-icon operation for a folder (application bundles among them): the picture becomes its custom
// icon. False when the folder is missing, the picture is empty or a write fails.
bool setIcon(const QByteArray &picture, const QString &folder);

// Removes the folder's custom icon (the file and the flag). True when none is left.
bool clearIcon(const QString &folder);

// The custom-icon flag (the Finder information attribute).
bool hasCustomIcon(const QString &path);

// The image file of the icon the workspace shows for an item: "Icon\r" when the flag is set and the file exists,
// else an application bundle's own icon ("CFBundleIconFile", else "CFBundleIconName", in "Contents/Resources",
// ".icns" added to a name without extension). Empty when the item shows a generic icon.
QString shownIconFile(const QString &path);

} // namespace HostPlatform::CustomIcons
