#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

#include <BerthixSystem/Icons/BerthixIconFileState.h>
#include <HostPlatform/Workspace/RunningApplication.h>

// The pictures of the host's workspace: what it shows for a file, the custom icons it sets on folders and the
// icons of running applications. The workspace itself keeps files; this layer turns them into images, decoding
// each one within bounds. Everything answers for the process's host root.
namespace BerthixSystem::IconWorkspace {

// The picture the workspace shows for the item: its custom icon, else an application bundle's own icon, else the
// generic application icon.
QImage iconForFile(const QString &path);

// Makes the image the folder's custom icon, or removes the custom icon when no image is given. False when the
// workspace could not do it.
bool setIcon(const std::optional<QImage> &image, const QString &path);

// Whether the folder's custom icon may change: only an application bundle's does (links followed), and every change
// below refuses any other folder. A refusal is recorded in the diagnostic log with its reason.
bool acceptsCustomIcon(const QString &path);

// What the link that stands as the folder's icon file says, as written; absent when no link stands there.
std::optional<QString> iconFileLink(const QString &path);
// Puts that link back as the folder's icon file, with the custom-icon flag as given. False when the workspace could
// not do it.
bool restoreIconFileLink(const QString &link, bool customIcon, const QString &path);
// The bytes of the regular file that stands as the folder's icon file, with the flag or without it; absent when none
// does (a link included).
std::optional<QByteArray> iconFileContents(const QString &path);
// Puts those bytes back as the folder's icon file, with the custom-icon flag as given. False when the workspace could
// not do it.
bool restoreIconFile(const QByteArray &contents, bool customIcon, const QString &path);

// The image as the workspace stores a custom icon; absent when it cannot be encoded.
std::optional<QByteArray> storedPicture(const QImage &image);
// setIcon() with the image already encoded by storedPicture().
bool setStoredPicture(const QByteArray &picture, const QString &path);
// The picture the workspace shows for a folder whose custom icon is the stored picture.
QImage iconForStoredPicture(const QByteArray &picture);

// The file iconForFile() reads and the custom-icon flag: while this stays the same, so does the picture
// iconForFile() answers.
BerthixIconFileState iconFileState(const QString &path);

// The custom-icon flag of the item's Finder information.
bool hasCustomIcon(const QString &path);

// The running applications in the workspace's order; empty when the list cannot be read.
QList<HostPlatform::RunningApplication> runningApplications();

// The icon the running application shows; absent when it shows none.
std::optional<QImage> iconOf(const HostPlatform::RunningApplication &application);

} // namespace BerthixSystem::IconWorkspace
