/*
 * Converts a bundle's icon snapshot to and from a property list dictionary. Writing always sets
 * the custom-icon flag and sets each optional field only when it holds a value. Reading requires
 * the flag, treats every other key as optional, and throws DecodingError naming the key whenever a
 * present value has the wrong type.
 */
#include "BerthixIconPhysicalSnapshot.h"

#include <BerthixDomain/DecodingError.h>

using BerthixDomain::DecodingError;
using HostPlatform::PropertyList;

namespace {

const QString hadCustomIconKey = QStringLiteral("hadCustomIcon");
const QString iconDataKey = QStringLiteral("iconData");
const QString fingerprintKey = QStringLiteral("fingerprint");
const QString iconFileLinkKey = QStringLiteral("iconFileLink");
const QString iconFileKey = QStringLiteral("iconFile");

// A missing key is absent, but a present key that is not a data item throws typeMismatch with that
// key, so a damaged snapshot is rejected instead of read as empty.
std::optional<QByteArray> optionalData(const PropertyList::Dictionary &dictionary, const QString &key)
{
    const PropertyList *value = dictionary.value(key);
    if (!value)
        return std::nullopt;
    std::optional<QByteArray> data = value->asData();
    if (!data)
        throw DecodingError(DecodingError::Kind::typeMismatch, {key});
    return data;
}

// Same rule for text: a missing key is absent, a present non-text value throws typeMismatch naming
// the key.
std::optional<QString> optionalText(const PropertyList::Dictionary &dictionary, const QString &key)
{
    const PropertyList *value = dictionary.value(key);
    if (!value)
        return std::nullopt;
    std::optional<QString> text = value->asText();
    if (!text)
        throw DecodingError(DecodingError::Kind::typeMismatch, {key});
    return text;
}

} // namespace

PropertyList BerthixIconPhysicalSnapshot::toPropertyList() const
{
    PropertyList::Dictionary dictionary;
    dictionary.set(hadCustomIconKey, PropertyList::boolean(hadCustomIcon));
    if (iconData)
        dictionary.set(iconDataKey, PropertyList::data(*iconData));
    if (fingerprint)
        dictionary.set(fingerprintKey, PropertyList::text(*fingerprint));
    if (iconFileLink)
        dictionary.set(iconFileLinkKey, PropertyList::text(*iconFileLink));
    if (iconFile)
        dictionary.set(iconFileKey, PropertyList::data(*iconFile));
    return dictionary;
}

BerthixIconPhysicalSnapshot BerthixIconPhysicalSnapshot::fromPropertyList(const PropertyList &value)
{
    const PropertyList::Dictionary *dictionary = value.asDictionary();
    // A root that is not a dictionary throws with an empty key path, since no key is involved.
    if (!dictionary)
        throw DecodingError(DecodingError::Kind::typeMismatch, {});
    const PropertyList *hadCustomIcon = dictionary->value(hadCustomIconKey);
    if (!hadCustomIcon)
        throw DecodingError(DecodingError::Kind::keyNotFound, {hadCustomIconKey});

    BerthixIconPhysicalSnapshot snapshot;
    const std::optional<bool> flag = hadCustomIcon->asBoolean();
    if (!flag)
        throw DecodingError(DecodingError::Kind::typeMismatch, {hadCustomIconKey});
    snapshot.hadCustomIcon = *flag;
    // The optional fields are read one by one; nothing here ties the presence of fingerprint to
    // that of iconData.
    snapshot.iconData = optionalData(*dictionary, iconDataKey);
    snapshot.fingerprint = optionalText(*dictionary, fingerprintKey);
    snapshot.iconFileLink = optionalText(*dictionary, iconFileLinkKey);
    snapshot.iconFile = optionalData(*dictionary, iconFileKey);
    return snapshot;
}
