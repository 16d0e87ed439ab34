/*
 * Converts a profile to and from its keyed JSON object, and compares the in-memory snapshots used
 * to undo a profile deletion. fromJson reads every key as optional, so an object missing keys
 * yields an empty layout, hideNonRunning false and no creation date. toJson always writes the
 * layout and the flag, and writes the date only when one is present.
 */
#include "Profile.h"

#include <QtCore/QJsonArray>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/KeyedForm.h>

using namespace BerthixDomain;

const BerthixProfile &BerthixProfile::empty()
{
    static const BerthixProfile value;
    return value;
}

QJsonObject BerthixProfile::toJson() const
{
    QJsonArray layout;
    for (const BerthixDockLayoutItem &item : dockLayout)
        layout.append(item.toJson());

    QJsonObject object;
    object.insert(u"dock_layout", layout);
    object.insert(u"hide_non_running", hideNonRunning);
    insertIfPresent(object, u"created_at", createdAt);
    return object;
}

BerthixProfile BerthixProfile::fromJson(const QJsonObject &object)
{
    const KeyedReader reader(object);
    BerthixProfile profile;
    if (const auto layout = reader.optionalArray(u"dock_layout")) {
        profile.dockLayout =
            KeyedReader::objectList<BerthixDockLayoutItem>(u"dock_layout", *layout, &BerthixDockLayoutItem::fromJson);
    }
    // An absent key gives false, the same as the field's default.
    profile.hideNonRunning = reader.optionalBool(u"hide_non_running").value_or(false);
    profile.createdAt = reader.optionalDate(u"created_at");
    return profile;
}

bool BerthixDeletedProfileSnapshot::operator==(const BerthixDeletedProfileSnapshot &other) const
{
    // Names go through textEquals rather than QString's ==, so they compare canonically; the
    // profile and the other fields use their own ==.
    return textEquals(name, other.name) && profile == other.profile && index == other.index
           && textEquals(activeProfileBeforeDeletion, other.activeProfileBeforeDeletion)
           && wasLastSuccessfullyAppliedProfile == other.wasLastSuccessfullyAppliedProfile;
}
