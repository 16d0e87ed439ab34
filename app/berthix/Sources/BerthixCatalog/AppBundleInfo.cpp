#include "AppBundleInfo.h"

#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/SuppliedFile.h>

using HostPlatform::PropertyList;

namespace BerthixCatalog {

namespace {

std::optional<QString> textValue(const PropertyList::Dictionary &dictionary, const QString &key)
{
    const PropertyList *value = dictionary.value(key);
    return value ? value->asText() : std::nullopt;
}

} // namespace

std::optional<AppBundleInfo> AppBundleInfo::read(const QString &infoPlistPath)
{
    try {
        return fromBytes(
            HostPlatform::SuppliedFile::read(infoPlistPath, HostPlatform::SuppliedFileLimits::propertyList).bytes);
    } catch (const HostPlatform::SuppliedFileError &) {
        return std::nullopt;
    }
}

std::optional<AppBundleInfo> AppBundleInfo::fromBytes(const QByteArray &infoPlist)
{
    // Real Info.plists carry dozens of keys; only these few are converted.
    static const QStringList keys = {QStringLiteral("CFBundleIdentifier"), QStringLiteral("CFBundleDisplayName"),
                                     QStringLiteral("CFBundleName"),       QStringLiteral("CFBundleIconFile"),
                                     QStringLiteral("CFBundleIconName"),   QStringLiteral("CFBundleShortVersionString"),
                                     QStringLiteral("CFBundleVersion")};
    try {
        return fromPropertyList(PropertyList(HostPlatform::PropertyListCodec::decodeEntries(infoPlist, keys)));
    } catch (const HostPlatform::PropertyListError &) {
        return std::nullopt;
    }
}

std::optional<AppBundleInfo> AppBundleInfo::fromPropertyList(const PropertyList &plist)
{
    const PropertyList::Dictionary *dictionary = plist.asDictionary();
    if (!dictionary)
        return std::nullopt;
    std::optional<QString> identifier = textValue(*dictionary, QStringLiteral("CFBundleIdentifier"));
    if (!identifier || identifier->isEmpty())
        return std::nullopt;

    AppBundleInfo info;
    info.bundleIdentifier = std::move(*identifier);
    info.displayName = textValue(*dictionary, QStringLiteral("CFBundleDisplayName"));
    info.bundleName = textValue(*dictionary, QStringLiteral("CFBundleName"));
    info.iconName = textValue(*dictionary, QStringLiteral("CFBundleIconFile"));
    if (!info.iconName)
        info.iconName = textValue(*dictionary, QStringLiteral("CFBundleIconName"));
    info.shortVersion = textValue(*dictionary, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    info.version = textValue(*dictionary, QStringLiteral("CFBundleVersion")).value_or(QString());
    return info;
}

} // namespace BerthixCatalog
