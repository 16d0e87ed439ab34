#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

#include <BerthixDomain/CanonicalText.h>

// The icon settings of all applications across profiles, every map keyed by bundle identifier. Only holds the
// settings: keeping `revision` current is the caller's task, no field changes another.
struct BerthixGlobalIconConfig
{
    // The icon file each application is to show, chosen by the user or rendered from a style.
    BerthixDomain::TextMap<QString> customIcons;
    // The icon files the user chose by hand.
    BerthixDomain::TextMap<QString> manualCustomIcons;
    // Raw value of the icon style in force; absent when none is.
    std::optional<QString> activeStyle;
    BerthixDomain::TextSet styleExcludedBundleIDs;
    // The alias application standing in for an application whose own bundle cannot be changed.
    BerthixDomain::TextMap<QString> aliasAppMappings;
    // Icons configured but not yet applied, kept for a later attempt.
    BerthixDomain::TextMap<QString> pendingIconApplications;
    // Change counter the views watch to redraw application icons.
    qint64 revision = 0;

    static const BerthixGlobalIconConfig &empty();

    // The icon an application shows: its `customIcons` entry, except that the style leaves an excluded application
    // alone unless the user chose its icon by hand.
    std::optional<QString> customIconInEffect(const QString &bundleID) const;

    // Every key is optional: an empty keyed container decodes to `empty`.
    QJsonObject toJson() const;
    static BerthixGlobalIconConfig fromJson(const QJsonObject &object);

    bool operator==(const BerthixGlobalIconConfig &other) const;
};
