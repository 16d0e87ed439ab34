/*
 * Reads text values from an information property list. A decode error, a root that is not a
 * dictionary, a missing key or a value that is not text all give none.
 */
#include "BerthixBundleInformation.h"

#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/PropertyListError.h>

namespace BerthixBundleInformation {

std::optional<QString> infoText(const QByteArray &informationPropertyList, const QString &key)
{
    try {
        const HostPlatform::PropertyList list = HostPlatform::PropertyListCodec::decode(informationPropertyList);
        const HostPlatform::PropertyList::Dictionary *dictionary = list.asDictionary();
        const HostPlatform::PropertyList *value = dictionary ? dictionary->value(key) : nullptr;
        return value ? value->asText() : std::nullopt;
    } catch (const HostPlatform::PropertyListError &) {
        return std::nullopt;
    }
}

QZBundleVersion bundleVersion(const QByteArray &informationPropertyList)
{
    // Each key decodes the list separately, so either version can be missing independently. An
    // unreadable list gives none for both.
    return {infoText(informationPropertyList, QStringLiteral("CFBundleShortVersionString")),
            infoText(informationPropertyList, QStringLiteral("CFBundleVersion"))};
}

} // namespace BerthixBundleInformation
