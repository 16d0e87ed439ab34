/*
 * Reads a bundle's Contents/Info.plist through the size-bounded file reader and the property list
 * decoder, then fills the bundle's fields from text and boolean keys, each with fallbacks. A
 * failed read, a failed decode, or a top-level value that is not a dictionary gives no bundle. A
 * key of the wrong type counts as absent.
 */
#include "ApplicationBundle.h"

#include <QDir>
#include <QFileInfo>

#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/SuppliedFile.h>

namespace HostPlatform {

namespace {

// A missing key and a non-text value both give an empty string, so callers test isEmpty for either
// case.
QString textValue(const PropertyListDictionary &info, const QString &key)
{
    const PropertyList *value = info.value(key);
    return value ? value->asText().value_or(QString()) : QString();
}

// A missing key and a non-boolean value both count as false.
bool isTrue(const PropertyListDictionary &info, const QString &key)
{
    const PropertyList *value = info.value(key);
    return value && value->asBoolean().value_or(false);
}

QString iconFile(const QString &bundle, const PropertyListDictionary &info)
{
    QString icon = textValue(info, QStringLiteral("CFBundleIconFile"));
    if (icon.isEmpty()) {
        icon = textValue(info, QStringLiteral("CFBundleIconName"));
    }
    if (icon.isEmpty()) {
        return {};
    }
    // A name without extension gets ".icns": "AppIcon" becomes "AppIcon.icns", while "icon.png"
    // stays as it is.
    if (QFileInfo(icon).suffix().isEmpty()) {
        icon += QStringLiteral(".icns");
    }
    const QString path = bundle + QStringLiteral("/Contents/Resources/") + icon;
    // A named icon that has no file on disk reads as no icon.
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace

std::optional<ApplicationBundle> ApplicationBundle::read(const QString &path)
{
    PropertyList decoded;
    try {
        decoded = PropertyListCodec::decode(
            SuppliedFile::read(path + QStringLiteral("/Contents/Info.plist"), SuppliedFileLimits::propertyList).bytes);
    } catch (const SuppliedFileError &) {
        return std::nullopt;
    } catch (const PropertyListError &) {
        return std::nullopt;
    }
    if (!decoded.asDictionary()) {
        return std::nullopt;
    }
    const PropertyListDictionary &info = *decoded.asDictionary();
    ApplicationBundle bundle;
    // Made absolute and cleaned, so relative spellings of one bundle compare equal; links are not
    // resolved here.
    bundle.path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    bundle.bundleIdentifier = textValue(info, QStringLiteral("CFBundleIdentifier"));
    bundle.name = textValue(info, QStringLiteral("CFBundleDisplayName"));
    if (bundle.name.isEmpty()) {
        bundle.name = textValue(info, QStringLiteral("CFBundleName"));
    }
    if (bundle.name.isEmpty()) {
        bundle.name = QFileInfo(bundle.path).completeBaseName();
    }
    const QString executable = textValue(info, QStringLiteral("CFBundleExecutable"));
    if (!executable.isEmpty()) {
        bundle.executablePath = bundle.path + QStringLiteral("/Contents/MacOS/") + executable;
    }
    bundle.iconFilePath = iconFile(bundle.path, info);
    // LSBackgroundOnly is tested first, so a bundle with both keys true is prohibited, not
    // accessory.
    if (isTrue(info, QStringLiteral("LSBackgroundOnly"))) {
        bundle.activationPolicy = ActivationPolicy::prohibited;
    } else if (isTrue(info, QStringLiteral("LSUIElement"))) {
        bundle.activationPolicy = ActivationPolicy::accessory;
    }
    return bundle;
}

} // namespace HostPlatform
