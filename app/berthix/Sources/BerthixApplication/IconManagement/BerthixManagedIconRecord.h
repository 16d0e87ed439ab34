#pragma once

#include <QString>

#include <optional>

#include <BerthixDomain/DockApp.h>
#include <BerthixSystem/Icons/BerthixIconPhysicalSnapshot.h>

// How the product's icon was last put on an application: on the bundle itself, or on an alias application that
// stands in for it while the bundle is left alone.
enum class BerthixManagedIconMutationRoute {
    direct,
    alias,
};

QString toRaw(BerthixManagedIconMutationRoute route);
// Exactly "direct" or "alias"; any other spelling, letter case included, is none.
std::optional<BerthixManagedIconMutationRoute> berthixManagedIconMutationRouteFromRaw(const QString &raw);

// One application whose icon the product has touched in a Dock management session, with the icon it had before
// the first change, so that the icon can be put back at quit or after a crash.
struct BerthixManagedIconRecord
{
    QString bundleID;
    QString appPath;
    QString appName;
    BerthixIconPhysicalSnapshot original;
    // Absent until a change was recorded.
    std::optional<BerthixManagedIconMutationRoute> route;
    std::optional<QString> lastAppliedFingerprint;
    std::optional<QString> aliasPath;

    // The application as the record knows it: no icon path, no last-used date, no use count, no hue.
    BerthixDockApp app() const;

    bool operator==(const BerthixManagedIconRecord &) const = default;
};
