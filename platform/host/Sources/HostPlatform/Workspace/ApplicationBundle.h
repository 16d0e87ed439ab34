#pragma once

#include <QString>

#include <optional>

#include <HostPlatform/Workspace/RunningApplication.h>

namespace HostPlatform {

// What the workspace reads from an application bundle's "Contents/Info.plist".
struct ApplicationBundle
{
    QString path;
    QString bundleIdentifier; // empty when the bundle names none
    QString name; // "CFBundleDisplayName", else "CFBundleName", else the folder's name without ".app"
    QString executablePath; // "Contents/MacOS/<CFBundleExecutable>"; empty when the bundle names none
    QString iconFilePath; // the icon file in "Contents/Resources" when it exists, else empty
    ActivationPolicy activationPolicy = ActivationPolicy::regular; // from "LSUIElement" and "LSBackgroundOnly"

    bool operator==(const ApplicationBundle &) const = default;

    // Absent when the path holds no information property list that parses as a dictionary (one that is not a
    // regular file or is larger than a property list may be is not read).
    static std::optional<ApplicationBundle> read(const QString &path);
};

} // namespace HostPlatform
