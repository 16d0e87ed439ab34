/*
 * Turns an application's Info.plist into an AppBundleInfo through three entry points: a file path,
 * raw bytes, or an already decoded property list. Each entry point gathers the seven key values
 * into one array and hands it to fromTexts. fromTexts applies the bundle-identifier rule and the
 * choice between the two icon keys. Read and parse errors are caught and turned into an absent
 * result, so callers never see those exceptions.
 */
#include "AppBundleInfo.h"

#include <array>
#include <span>
#include <vector>

#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/SuppliedFile.h>

using HostPlatform::PropertyList;

namespace BerthixCatalog {

namespace {

// The keys read, at the places of their values in fromTexts().
enum Key : std::size_t { identifier, displayName, bundleName, iconFile, iconName, shortVersion, version, keyCount };
// The order here must match the Key enum, since fromTexts and the decoded arrays are indexed by
// enum value; reordering one without the other puts values into the wrong fields.
constexpr std::array<const char *, keyCount> keys = {
    "CFBundleIdentifier", "CFBundleDisplayName",        "CFBundleName",   "CFBundleIconFile",
    "CFBundleIconName",   "CFBundleShortVersionString", "CFBundleVersion"};

// Consumes the texts by moving them out, so the array must not be used afterwards.
std::optional<AppBundleInfo> fromTexts(std::span<std::optional<QString>, keyCount> texts)
{
    // A missing or empty identifier rejects the whole bundle, whatever the other keys hold.
    if (!texts[identifier] || texts[identifier]->isEmpty())
        return std::nullopt;
    AppBundleInfo info;
    info.bundleIdentifier = std::move(*texts[identifier]);
    info.displayName = std::move(texts[displayName]);
    info.bundleName = std::move(texts[bundleName]);
    // "CFBundleIconFile" wins whenever it is present, even as an empty text; for example, iconFile
    // "AppIcon" and iconName "Other" give "AppIcon".
    info.iconName = texts[iconFile] ? std::move(texts[iconFile]) : std::move(texts[iconName]);
    // Unlike the optional fields, an absent version collapses to an empty QString.
    info.shortVersion = texts[shortVersion].value_or(QString());
    info.version = texts[version].value_or(QString());
    return info;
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
    try {
        std::vector<std::optional<QString>> texts = HostPlatform::PropertyListCodec::decodeTexts(infoPlist, keys);
        // The span is built over the first keyCount entries of the decoded vector, read in the
        // order of keys.
        return fromTexts(std::span<std::optional<QString>, keyCount>(texts.data(), keyCount));
    } catch (const HostPlatform::PropertyListError &) {
        return std::nullopt;
    }
}

std::optional<AppBundleInfo> AppBundleInfo::fromPropertyList(const PropertyList &plist)
{
    const PropertyList::Dictionary *dictionary = plist.asDictionary();
    // A top level that is not a dictionary has no keys to read, so the bundle is rejected.
    if (!dictionary)
        return std::nullopt;
    std::array<std::optional<QString>, keyCount> texts;
    for (std::size_t index = 0; index < keyCount; ++index) {
        // Keys are stored as Latin-1 C strings and converted for each lookup. A value that asText
        // cannot give as text is treated the same as a missing key.
        const PropertyList *value = dictionary->value(QString::fromLatin1(keys[index]));
        texts[index] = value ? value->asText() : std::nullopt;
    }
    return fromTexts(texts);
}

} // namespace BerthixCatalog
