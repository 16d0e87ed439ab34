#include "BerthixIconPhysicalSnapshot.h"

#include <BerthixDomain/DecodingError.h>

using BerthixDomain::DecodingError;
using HostPlatform::PropertyList;

namespace {

const QString hadCustomIconKey = QStringLiteral("hadCustomIcon");
const QString iconDataKey = QStringLiteral("iconData");
const QString fingerprintKey = QStringLiteral("fingerprint");

} // namespace

PropertyList BerthixIconPhysicalSnapshot::toPropertyList() const
{
    PropertyList::Dictionary dictionary;
    dictionary.set(hadCustomIconKey, PropertyList::boolean(hadCustomIcon));
    if (iconData)
        dictionary.set(iconDataKey, PropertyList::data(*iconData));
    if (fingerprint)
        dictionary.set(fingerprintKey, PropertyList::text(*fingerprint));
    return dictionary;
}

BerthixIconPhysicalSnapshot BerthixIconPhysicalSnapshot::fromPropertyList(const PropertyList &value)
{
    const PropertyList::Dictionary *dictionary = value.asDictionary();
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
    if (const PropertyList *data = dictionary->value(iconDataKey)) {
        snapshot.iconData = data->asData();
        if (!snapshot.iconData)
            throw DecodingError(DecodingError::Kind::typeMismatch, {iconDataKey});
    }
    if (const PropertyList *fingerprint = dictionary->value(fingerprintKey)) {
        snapshot.fingerprint = fingerprint->asText();
        if (!snapshot.fingerprint)
            throw DecodingError(DecodingError::Kind::typeMismatch, {fingerprintKey});
    }
    return snapshot;
}
