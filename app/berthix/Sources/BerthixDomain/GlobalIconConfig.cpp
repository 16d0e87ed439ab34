/*
 * Implements the icon settings record: one shared empty instance, the lookup of the icon an
 * application shows, and conversion to and from a JSON object. toJson writes each map through
 * textMapToJson and the excluded set as a sorted array. fromJson reads every key as optional and
 * defaults a missing one to an empty container, no style, or revision 0. Equality compares maps
 * and optional text through the canonical-text helpers rather than plain QString comparison.
 */
#include "GlobalIconConfig.h"

#include <QtCore/QJsonArray>

#include <algorithm>

#include <BerthixDomain/KeyedForm.h>

using namespace BerthixDomain;

const BerthixGlobalIconConfig &BerthixGlobalIconConfig::empty()
{
    // A function-local static, built on the first call and shared by every caller afterwards.
    static const BerthixGlobalIconConfig value;
    return value;
}

std::optional<QString> BerthixGlobalIconConfig::customIconInEffect(const QString &bundleID) const
{
    // Example: an excluded application with no manual entry gets nothing, even when customIcons
    // holds a path for it. With a manual entry it falls through, and the value returned is still
    // the one in customIcons.
    if (styleExcludedBundleIDs.contains(bundleID) && !manualCustomIcons.contains(bundleID))
        return std::nullopt;
    const auto entry = customIcons.constFind(bundleID);
    if (entry == customIcons.cend())
        return std::nullopt;
    return entry.value();
}

QJsonObject BerthixGlobalIconConfig::toJson() const
{
    // Sorted, so that the same settings always give the same text.
    QList<CanonicalText> excluded(styleExcludedBundleIDs.cbegin(), styleExcludedBundleIDs.cend());
    // Orders the entries by CanonicalText's own ordering, since a set's iteration order is not
    // fixed.
    std::sort(excluded.begin(), excluded.end());
    QJsonArray excludedArray;
    for (const CanonicalText &bundleID : excluded)
        excludedArray.append(bundleID.text());

    QJsonObject object;
    object.insert(u"custom_icons", textMapToJson(customIcons));
    object.insert(u"manual_custom_icons", textMapToJson(manualCustomIcons));
    // The key is written only when a style is set, so fromJson reads an unset style back as
    // absent.
    insertIfPresent(object, u"active_style", activeStyle);
    object.insert(u"style_excluded_bundle_ids", excludedArray);
    object.insert(u"alias_app_mappings", textMapToJson(aliasAppMappings));
    object.insert(u"pending_icon_applications", textMapToJson(pendingIconApplications));
    object.insert(u"revision", revision);
    return object;
}

BerthixGlobalIconConfig BerthixGlobalIconConfig::fromJson(const QJsonObject &object)
{
    const KeyedReader reader(object);
    BerthixGlobalIconConfig config;
    // value_or turns a missing key into an empty map rather than a failure.
    config.customIcons = reader.optionalTextMap(u"custom_icons").value_or(TextMap<QString>());
    config.manualCustomIcons = reader.optionalTextMap(u"manual_custom_icons").value_or(TextMap<QString>());
    config.activeStyle = reader.optionalText(u"active_style");
    for (const QString &bundleID : reader.optionalTextList(u"style_excluded_bundle_ids").value_or(QStringList()))
        config.styleExcludedBundleIDs.insert(bundleID);
    config.aliasAppMappings = reader.optionalTextMap(u"alias_app_mappings").value_or(TextMap<QString>());
    config.pendingIconApplications = reader.optionalTextMap(u"pending_icon_applications").value_or(TextMap<QString>());
    // A missing revision decodes as 0, the same as the field's default.
    config.revision = reader.optionalInteger(u"revision").value_or(0);
    return config;
}

bool BerthixGlobalIconConfig::operator==(const BerthixGlobalIconConfig &other) const
{
    // The optional style compares through textEquals, so two absent styles count as equal.
    return textMapsEqual(customIcons, other.customIcons) && textMapsEqual(manualCustomIcons, other.manualCustomIcons)
           && textEquals(activeStyle, other.activeStyle) && styleExcludedBundleIDs == other.styleExcludedBundleIDs
           && textMapsEqual(aliasAppMappings, other.aliasAppMappings)
           && textMapsEqual(pendingIconApplications, other.pendingIconApplications) && revision == other.revision;
}
