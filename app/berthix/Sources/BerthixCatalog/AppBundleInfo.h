#pragma once

#include <QtCore/QString>

#include <optional>

namespace HostPlatform {
class PropertyList;
}

namespace BerthixCatalog {

// What the catalog reads from an application bundle's information property list ("Contents/Info.plist").
struct AppBundleInfo
{
    QString bundleIdentifier; // "CFBundleIdentifier": never empty
    std::optional<QString> displayName; // "CFBundleDisplayName" when it is a text (an empty text counts)
    std::optional<QString> bundleName; // "CFBundleName" when it is a text
    // "CFBundleIconFile" when it is a text, else "CFBundleIconName" when that is one.
    std::optional<QString> iconName;
    QString shortVersion; // "CFBundleShortVersionString"; empty when missing or not a text
    QString version; // "CFBundleVersion"; same rule

    bool operator==(const AppBundleInfo &) const = default;

    // Absent when the file cannot be read or parsed, its top level is not a dictionary, or it names no bundle
    // identifier: such a bundle is not an application the catalog can list.
    static std::optional<AppBundleInfo> read(const QString &infoPlistPath);
    static std::optional<AppBundleInfo> fromBytes(const QByteArray &infoPlist);
    static std::optional<AppBundleInfo> fromPropertyList(const HostPlatform::PropertyList &plist);
};

} // namespace BerthixCatalog
